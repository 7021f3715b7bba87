/*
 * Words a status by trying errno values 1 to 255 until one maps to it.
 */
#include "StatusText.h"

#include <StoragePrivate.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace BPrivate {

std::string status_text(status_t status)
{
	// B_ERROR is shown as a number, like any status the search cannot match.
	if (status != B_ERROR) {
		for (int error = 1; error < 256; error++) {
			if (BPrivate::status_for_errno(error) == status)
				return strerror(error);
		}
	}
	char text[32];
	snprintf(text, sizeof(text), "error %" PRId32, status);
	return text;
}

status_t explain(std::string* why, const std::string& what, status_t status)
{
	if (why != NULL)
		*why = what + ": " + status_text(status);
	return status;
}

}  // namespace BPrivate
