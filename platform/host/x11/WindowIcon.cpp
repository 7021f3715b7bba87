/*
 * Builds the icon list from the first resource of each wanted type with exactly the right length,
 * turning its palette indexes into colours.
 */
#include "WindowIcon.h"

#include "SystemPalette.h"

#include <utility>

namespace BPrivate::x11 {

std::vector<long> net_wm_icon(const std::vector<Resource>& resources)
{
	std::vector<long> icon;
	for (auto [type, size] : {std::pair<type_code, long>{'ICON', 32}, {'MICN', 16}}) {
		for (const Resource& resource : resources) {
			if (resource.type != type || resource.data.size() != size_t(size * size))
				continue;
			icon.push_back(size);
			icon.push_back(size);
			// Indexes above 127 may be negative as char, hence the cast.
			for (char index : resource.data)
				icon.push_back((long)argb_for_index(uint8(index)));
			break;
		}
	}
	return icon;
}

}  // namespace BPrivate::x11
