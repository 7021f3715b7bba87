#pragma once
// Be status codes in words, for the one-line messages of Tintmark and the screen.
#include <SupportDefs.h>

#include <string>

namespace BPrivate {

// The system's own words where the code stands for a system error, else its number.
std::string status_text(status_t status);

// "what: the status in words", stored in *why when why is given; returns status.
status_t explain(std::string* why, const std::string& what, status_t status);

}  // namespace BPrivate
