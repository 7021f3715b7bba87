#pragma once
// The fixed parts of a flattened message, shared by the message kit and by the decorator
// colours record, which Tintmark writes without the kit.
#include <SupportDefs.h>

#include <cstddef>

namespace BPrivate {

inline constexpr uint32 kFlattenedMagic = 'FOB1';
inline constexpr size_t kFlattenedHeaderSize = 17;  // magic, checksum, size, what, flags

enum : uint8 {
	kHeaderValid = 0x01,
	kHeaderTarget = 0x02,
	kHeaderReply = 0x04,
	kHeaderScripting = 0x08,
	kHeaderFlags = kHeaderValid | kHeaderTarget | kHeaderReply | kHeaderScripting
};
enum : uint8 {
	kFieldValid = 0x01,
	kFieldMini = 0x02,
	kFieldFixed = 0x04,
	kFieldSingle = 0x08,
	kFieldFlags = kFieldValid | kFieldMini | kFieldFixed | kFieldSingle
};

// The header's checksum over its bytes from the flattened size on: big-endian words, the
// rest as one number, first byte highest.
inline uint32 flattened_header_checksum(const uint8* bytes, size_t length)
{
	uint32 sum = 0;
	size_t i = 0;
	for (; i + 4 <= length; i += 4)
		sum += uint32(bytes[i]) << 24 | uint32(bytes[i + 1]) << 16 | uint32(bytes[i + 2]) << 8
			| bytes[i + 3];
	uint32 rest = 0;
	for (; i < length; i++)
		rest = rest << 8 | bytes[i];
	return sum + rest;
}

}  // namespace BPrivate
