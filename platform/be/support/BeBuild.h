#pragma once
// The libraries are built with hidden visibility: what they export is marked. That is the Be
// API, and of the internals (in BPrivate) only what the platform's other libraries and its
// own tests link against.
#define B_EXPORT __attribute__((visibility("default")))
