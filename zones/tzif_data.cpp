/*
 * Turns the bytes of a TZif file into change moments, offsets and a footer string, or into the
 * reason they were refused. One reading position runs through all the steps, so header, data block
 * and footer have to be read in the order they lie in the file. A block's whole size is checked
 * against the bytes left before it is read, which is why the single reads inside it check nothing.
 * A version 1 file is done after its first block; for later versions that block is only measured
 * and skipped, and the second one is read.
 */
#include "zones/tzif_data.h"

#include <array>
#include <cstddef>

#include "zones/offset_span.h"

namespace kestrune {
namespace {

class Bytes {
public:
    explicit Bytes(std::string_view bytes) : bytes_(bytes) {}
    // Comparing with what is left avoids the sum at_ + count, which could wrap. The subtraction
    // itself needs at_ never to pass the end, so a take or skip must stay within what has() has
    // confirmed.
    bool has(std::size_t count) const { return bytes_.size() - at_ >= count; }
    std::size_t left() const { return bytes_.size() - at_; }
    // Big-endian, as the format has them; the caller checked has().
    std::uint64_t unsignedOf(std::size_t width) {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < width; ++i) value = (value << 8) | static_cast<unsigned char>(bytes_[at_ + i]);
        at_ += width;
        return value;
    }
    std::int64_t signedOf(std::size_t width) {
        // The four bytes FF FF B9 B0 read as 4294949296 and become -18000, five hours west. A
        // width of 8 has to bypass the extension, as shifting a 64-bit value by 64 is undefined.
        std::uint64_t value = unsignedOf(width);
        // The sign bit copied up, then as C++20 converts: modulo 2^64.
        if (width < 8 && (value >> (8 * width - 1)) != 0) value |= ~std::uint64_t{0} << (8 * width);
        return static_cast<std::int64_t>(value);
    }
    std::string_view take(std::size_t count) {
        const std::string_view part = bytes_.substr(at_, count);
        at_ += count;
        return part;
    }
    void skip(std::size_t count) { at_ += count; }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

struct Header {
    char version = 0;
    std::uint64_t isUtCount = 0, isStdCount = 0, leapCount = 0, timeCount = 0, typeCount = 0, charCount = 0;

    // A change takes its moment and a one-byte type index, a type takes six bytes (offset,
    // daylight flag, name index), and a leap second takes a moment and four bytes. One change, two
    // types and 8 name characters at width 8 make 8 + 1 + 12 + 8 = 29.
    std::uint64_t dataSize(std::size_t timeWidth) const {
        return timeCount * timeWidth + timeCount + typeCount * 6 + charCount + leapCount * (timeWidth + 4) +
               isStdCount + isUtCount;
    }
};

constexpr std::size_t kHeaderSize = 44;
// Changes further off than zic's "big bang", -2^59, are none that a clock
// made; refusing them leaves room for offsets added to any change.
constexpr std::int64_t kFarthestChange = std::int64_t{1} << 59;

std::optional<Header> readHeader(Bytes& bytes) {
    if (!bytes.has(kHeaderSize) || bytes.take(4) != "TZif") return std::nullopt;
    Header header;
    header.version = bytes.take(1)[0];
    // Four bytes of magic, one of version, these 15 and six counts of four add up to kHeaderSize,
    // so the one check above covers every read here.
    bytes.skip(15);
    std::array<std::uint64_t, 6> counts{};
    for (std::uint64_t& count : counts) count = bytes.unsignedOf(4);
    header.isUtCount = counts[0];
    header.isStdCount = counts[1];
    header.leapCount = counts[2];
    header.timeCount = counts[3];
    header.typeCount = counts[4];
    header.charCount = counts[5];
    return header;
}

// Types are named by a one-byte index, hence at most 256 of them, and at least one because
// readData takes the first type's offset for the time before any change.
bool holdsTogether(const Header& header, std::size_t timeWidth, const Bytes& bytes) {
    const bool flagsCounted = (header.isUtCount == 0 || header.isUtCount == header.typeCount) &&
                              (header.isStdCount == 0 || header.isStdCount == header.typeCount);
    // Each count fits in 32 bits, so the size cannot overflow.
    return header.typeCount >= 1 && header.typeCount <= 256 && header.charCount >= 1 && flagsCounted &&
           bytes.has(header.dataSize(timeWidth));
}

TzifReading damaged() { return {std::nullopt, TzifProblem::Damaged}; }

// The data block after `header`, its times `timeWidth` bytes wide.
TzifReading readData(const Header& header, std::size_t timeWidth, Bytes& bytes) {
    TzifData data;
    // The count comes from the file, but holdsTogether has already matched it to the bytes
    // present, so a short file cannot ask for a huge reservation.
    data.changes.reserve(header.timeCount);
    for (std::uint64_t i = 0; i < header.timeCount; ++i) {
        const std::int64_t moment = bytes.signedOf(timeWidth);
        if (moment < -kFarthestChange || moment > kFarthestChange) return damaged();
        // Equal moments are refused as well: ZoneRules finds its span by binary search and needs
        // each span to have some length.
        if (!data.changes.empty() && moment <= data.changes.back()) return damaged();
        data.changes.push_back(moment);
    }
    std::vector<std::uint8_t> typeOfChange;
    typeOfChange.reserve(header.timeCount);
    for (std::uint64_t i = 0; i < header.timeCount; ++i) {
        typeOfChange.push_back(static_cast<std::uint8_t>(bytes.unsignedOf(1)));
        // The index is checked now, but its offset can only be looked up at the end, since the
        // type table follows the indexes in the file.
        if (typeOfChange.back() >= header.typeCount) return damaged();
    }
    std::vector<std::int32_t> typeOffsets;
    for (std::uint64_t i = 0; i < header.typeCount; ++i) {
        const std::int64_t offset = bytes.signedOf(4);
        const std::uint64_t isDst = bytes.unsignedOf(1), nameAt = bytes.unsignedOf(1);
        if (offset < -kMaxZoneOffset || offset > kMaxZoneOffset || isDst > 1 || nameAt >= header.charCount)
            return damaged();
        typeOffsets.push_back(static_cast<std::int32_t>(offset));
    }
    // Names, leap seconds and flags are not kept, but must be passed over so that the position
    // stands at the footer.
    bytes.skip(header.charCount + header.leapCount * (timeWidth + 4) + header.isStdCount + header.isUtCount);
    data.firstOffset = typeOffsets[0];
    for (const std::uint8_t type : typeOfChange) data.offsets.push_back(typeOffsets[type]);
    return {std::move(data), TzifProblem::NotTzif};
}

}  // namespace

TzifReading readTzif(std::string_view text) {
    // Only text without the magic counts as no zone file, which lets Zone::find go on to try a
    // POSIX rule. Failures after this point are reported as damage or leap seconds.
    if (text.substr(0, 4) != "TZif") return {};
    Bytes bytes(text);
    const std::optional<Header> first = readHeader(bytes);
    if (!first) return damaged();
    // Version 1 is marked by a zero byte, not by the digit '1'.
    if (first->version != 0 && first->version != '2' && first->version != '3' && first->version != '4')
        return damaged();
    // This matters even for a block that will be skipped, because its size is what locates the
    // second header.
    if (!holdsTogether(*first, 4, bytes)) return damaged();
    if (first->leapCount != 0) return {std::nullopt, TzifProblem::LeapSeconds};
    if (first->version == 0) return readData(*first, 4, bytes);

    bytes.skip(first->dataSize(4));
    const std::optional<Header> second = readHeader(bytes);
    if (!second || second->version != first->version || !holdsTogether(*second, 8, bytes)) return damaged();
    if (second->leapCount != 0) return {std::nullopt, TzifProblem::LeapSeconds};
    TzifReading reading = readData(*second, 8, bytes);
    if (!reading.data) return reading;
    // The footer: the POSIX string between two newlines, ending the file.
    if (!bytes.has(2) || bytes.take(1) != "\n") return damaged();
    const std::string_view rest = bytes.take(bytes.left());
    // The one newline allowed in the rest is its last character. A footer of two newlines and
    // nothing between them passes and gives an empty string.
    if (rest.empty() || rest.back() != '\n' || rest.find('\n') != rest.size() - 1) return damaged();
    reading.data->footer = std::string(rest.substr(0, rest.size() - 1));
    return reading;
}

}  // namespace kestrune
