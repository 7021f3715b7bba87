#pragma once
// The record of an 'APPV' resource, as BeOS laid it out: the application's
// version, then a second record for the system version.
#include <SupportDefs.h>

#include <bit>

namespace tmres {

enum version_variety {
	kDevelopmentVersion = 0,
	kAlphaVersion,
	kBetaVersion,
	kGammaVersion,
	kGoldenMasterVersion,
	kFinalVersion
};

struct version_info {
	uint32 major;
	uint32 middle;
	uint32 minor;
	uint32 variety;
	uint32 internal;
	char short_info[64];
	char long_info[256];
};

// Resources are little-endian; the record is copied as it lies in memory.
static_assert(sizeof(version_info) == 340, "the record has no padding");
static_assert(std::endian::native == std::endian::little, "written on a little-endian host");

}  // namespace tmres
