// The saved-game file: a small text file that a person can read.
//
//     Rocco Velvet saved game
//     format: 1
//     name: "Front Lobby"
//     saved: "2026-12-13 21:45"
//     CurrentRoom: 2
//     Inv(1).caption: "Diamond Ring"
//     ...
//     checksum: 5d1f0c2a
//
// The first line says what the file is, the second which format it is in.
// Every other line is "key: value", with a number or a text in double quotes
// (a quote, a backslash or a line break inside is written \", \\ or \n). The
// last line is the CRC-32 of every byte above it, in eight hex digits, so a
// file cut short or damaged on the disk is told from a good one before any of
// it is believed. Lines end in a single line feed.
//
// This layer only frames and unframes: what the keys mean and whether their
// values make a game is decided in shell/saves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rv::savefile {

inline constexpr const char* kMagic = "Rocco Velvet saved game";
inline constexpr int kFormat = 1;
// A save is a few kilobytes; anything past this is not one.
inline constexpr std::size_t kMaxBytes = 64 * 1024;

// What can be wrong with a file, roughly in the order it is found out.
enum class Fault : std::uint8_t {
    None,
    TooBig,         // far larger than any save
    NotASave,       // some other file
    Truncated,      // cut short
    FutureVersion,  // a newer format than this game reads
    Corrupt,        // the checksum does not match, or a line is not "key: value"
    BadValue,       // a key is missing, unknown, repeated, or its value is out of range
    Inconsistent,   // every value is fine, but together they are no game that play can reach
};

struct Entry {
    std::string key;
    std::string value;  // unquoted
    bool quoted = false;
};

struct Parsed {
    Fault fault = Fault::None;
    std::string detail;          // for the player: what exactly is wrong
    int format = 0;
    std::vector<Entry> entries;  // in file order
};

std::uint32_t Crc32(std::string_view bytes);

// A value as written in the file: numbers bare, texts quoted and escaped.
std::string Quote(std::string_view text);

// The whole file for these entries, checksum included.
std::string Write(const std::vector<Entry>& entries);

// Frames a file's bytes. Only the framing is checked: magic line, format,
// checksum, line syntax, repeated keys.
Parsed Read(std::string_view bytes);

}  // namespace rv::savefile
