/*
 * Writes and reads the text of a saved game: a magic line, a format line, one "key: value" line
 * per entry with either a number or a quoted text, and a closing checksum line. The checksum is a
 * CRC-32 in eight lowercase hex digits, taken over every byte before the checksum line. Read
 * checks in a fixed order (size, magic, format, checksum, body) and stops at the first problem
 * with a Fault and a reason worded for the player. On success it returns the entries in file order
 * and rejects any key that appears twice.
 */
#include "core/save_file.hpp"

#include <array>
#include <cstdio>
#include <set>

namespace rv::savefile {

namespace {

const std::array<std::uint32_t, 256>& CrcTable() {
    // The 256-entry lookup table of the reflected CRC-32 is computed once, on first use, by this
    // static initialiser.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return table;
}

constexpr std::string_view kFormatPrefix = "format: ";
constexpr std::string_view kChecksumPrefix = "checksum: ";

Parsed Fail(Fault fault, std::string detail) {
    Parsed p;
    p.fault = fault;
    p.detail = std::move(detail);
    return p;
}

// Keys may hold letters, digits, parentheses, dots and underscores; a space or a colon in a key
// makes the line fail in Read.
bool IsKeyChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '(' || c == ')' ||
           c == '.' || c == '_';
}

// Lowercase only, which matches the %08x that Write produces, so an uppercase checksum counts as
// garbled.
bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// A number: an optional minus and at most six digits (nothing in a save is larger).
bool IsNumber(std::string_view v) {
    // A lone "-" fails the size test, and "-1234567" fails on its seven digits; leading zeros
    // pass.
    size_t i = (!v.empty() && v[0] == '-') ? 1 : 0;
    if (v.size() == i || v.size() - i > 6) return false;
    for (; i < v.size(); ++i)
        if (v[i] < '0' || v[i] > '9') return false;
    return true;
}

// Reads a quoted text; false if it is not exactly one well-formed quoted text.
bool Unquote(std::string_view v, std::string* out) {
    // Needs an opening and a closing quote of its own, so the text `"` (one character) fails.
    if (v.size() < 2 || v.front() != '"' || v.back() != '"') return false;
    out->clear();
    for (size_t i = 1; i + 1 < v.size(); ++i) {
        const char c = v[i];
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
        if (c == '"') return false;  // a quote must be escaped
        if (c != '\\') {
            out->push_back(c);
            continue;
        }
        // For the text "a\" (four characters), the backslash at index 2 would consume the closing
        // quote, and 2 + 2 >= 4 rejects it.
        if (i + 2 >= v.size()) return false;  // a backslash escaping the closing quote
        const char e = v[++i];
        if (e == '"' || e == '\\') out->push_back(e);
        else if (e == 'n') out->push_back('\n');
        else return false;
    }
    return true;
}

std::string LineName(int line) { return "line " + std::to_string(line); }

}  // namespace

std::uint32_t Crc32(std::string_view bytes) {
    const auto& t = CrcTable();
    // The register starts with all bits set, and the result is inverted at the end, as the
    // standard CRC-32 requires.
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = t[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// The inverse of Unquote for any text without control characters; a control character other than
// newline becomes a space, so such a text does not read back unchanged.
std::string Quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            out.push_back(' ');  // no other control character belongs in a save
        } else {
            out.push_back(c);
        }
    }
    out.push_back('"');
    return out;
}

std::string Write(const std::vector<Entry>& entries) {
    // The magic and format lines come before the checksum, so the checksum covers them too.
    std::string out = std::string(kMagic) + "\n" + std::string(kFormatPrefix) + std::to_string(kFormat) + "\n";
    for (const Entry& e : entries) out += e.key + ": " + (e.quoted ? Quote(e.value) : e.value) + "\n";
    char sum[16];
    std::snprintf(sum, sizeof sum, "%08x", static_cast<unsigned>(Crc32(out)));
    out += std::string(kChecksumPrefix) + sum + "\n";
    return out;
}

Parsed Read(std::string_view bytes) {
    // The size test comes first, so an oversized input is never scanned; the empty test comes
    // before the magic test.
    if (bytes.size() > kMaxBytes) return Fail(Fault::TooBig, "the file is far too big to be a saved game");
    if (bytes.empty()) return Fail(Fault::Truncated, "the file is empty");

    // What the file is.
    const std::string_view magic = kMagic;
    const size_t end1 = bytes.find('\n');
    if (end1 == std::string_view::npos) {
        // A file with no newline that matches the start of the magic counts as cut short; anything
        // else counts as not a save.
        if (magic.substr(0, bytes.size()) == bytes) return Fail(Fault::Truncated, "the file is cut short");
        return Fail(Fault::NotASave, "it isn't a saved game at all");
    }
    const std::string_view first = bytes.substr(0, end1);
    if (first != magic) {
        // The magic followed by a carriage return means CRLF line ends, which is reported as
        // Corrupt rather than NotASave.
        if (first.size() == magic.size() + 1 && first.substr(0, magic.size()) == magic && first.back() == '\r')
            return Fail(Fault::Corrupt, "its line ends have been changed by some other program");
        return Fail(Fault::NotASave, "it isn't a saved game at all");
    }

    // Which format it is in.
    const size_t end2 = bytes.find('\n', end1 + 1);
    if (end2 == std::string_view::npos) return Fail(Fault::Truncated, "the file is cut short");
    const std::string_view second = bytes.substr(end1 + 1, end2 - end1 - 1);
    // IsNumber accepts a minus sign, so the extra test rejects a negative format; a value of 0
    // gets through here and is rejected below.
    if (second.substr(0, kFormatPrefix.size()) != kFormatPrefix || !IsNumber(second.substr(kFormatPrefix.size())) ||
        second[kFormatPrefix.size()] == '-')
        return Fail(Fault::Corrupt, "its format line is garbled");
    // At most six digits reach stoi, so the conversion cannot overflow.
    const int format = std::stoi(std::string(second.substr(kFormatPrefix.size())));
    if (format > kFormat)
        return Fail(Fault::FutureVersion, "it was saved by a newer version of the game (format " +
                                              std::to_string(format) + "; this one reads format " +
                                              std::to_string(kFormat) + ")");
    if (format < 1) return Fail(Fault::Corrupt, "its format line is garbled");

    // The checksum closes the file; without it the file was cut short.
    if (bytes.back() != '\n') return Fail(Fault::Truncated, "the file is cut short");
    // The search starts before the final newline; if no earlier newline exists, npos + 1 wraps to
    // 0, and the lastStart <= end2 test catches it.
    const size_t lastStart = bytes.rfind('\n', bytes.size() - 2) + 1;
    const std::string_view last = bytes.substr(lastStart, bytes.size() - 1 - lastStart);
    if (lastStart <= end2 || last.substr(0, kChecksumPrefix.size()) != kChecksumPrefix) {
        // A checksum line anywhere but last means bytes were added after it, which is reported as
        // Corrupt rather than as a cut-short file.
        if (bytes.substr(end2).find(std::string("\n") + std::string(kChecksumPrefix)) != std::string_view::npos)
            return Fail(Fault::Corrupt, "something has been added after its checksum");
        return Fail(Fault::Truncated, "the file is cut short");
    }
    const std::string_view sum = last.substr(kChecksumPrefix.size());
    bool hex = sum.size() == 8;
    for (char c : sum) hex = hex && IsHex(c);
    if (!hex) return Fail(Fault::Corrupt, "its checksum line is garbled");
    char want[16];
    // The range runs up to and includes the newline before the checksum line, the same bytes Write
    // summed before appending that line.
    std::snprintf(want, sizeof want, "%08x", static_cast<unsigned>(Crc32(bytes.substr(0, lastStart))));
    if (sum != want)
        return Fail(Fault::Corrupt, "it doesn't match its checksum, so it was damaged or edited by hand");

    // The body: one "key: value" per line.
    Parsed p;
    p.format = format;
    std::set<std::string, std::less<>> seen;
    size_t at = end2 + 1;
    // The body starts on the file's third line, and error messages count from there.
    int line = 3;
    while (at < lastStart) {
        // Always found, because the byte at lastStart - 1 is a newline.
        const size_t nl = bytes.find('\n', at);
        const std::string_view text = bytes.substr(at, nl - at);
        at = nl + 1;
        // The first ": " splits the key from the value, so a quoted value may itself contain ": ";
        // an empty key is rejected.
        const size_t colon = text.find(": ");
        if (colon == std::string_view::npos || colon == 0)
            return Fail(Fault::Corrupt, LineName(line) + " is not a \"key: value\" line");
        const std::string_view key = text.substr(0, colon);
        for (char c : key)
            if (!IsKeyChar(c)) return Fail(Fault::Corrupt, LineName(line) + " is not a \"key: value\" line");
        const std::string_view raw = text.substr(colon + 2);
        Entry e;
        e.key = std::string(key);
        // A value starting with a quote must be one complete quoted text; an empty value fails
        // IsNumber and falls to the last error.
        if (!raw.empty() && raw.front() == '"') {
            if (!Unquote(raw, &e.value)) return Fail(Fault::Corrupt, LineName(line) + " has a garbled text in it");
            e.quoted = true;
        } else if (IsNumber(raw)) {
            e.value = std::string(raw);
        } else {
            return Fail(Fault::Corrupt, LineName(line) + " has neither a number nor a quoted text after its key");
        }
        // The transparent comparator std::less<> lets the set be searched without building extra
        // strings; a repeated key is reported as BadValue, not Corrupt.
        if (!seen.insert(e.key).second) return Fail(Fault::BadValue, "\"" + e.key + "\" appears twice");
        p.entries.push_back(std::move(e));
        ++line;
    }
    return p;
}

}  // namespace rv::savefile
