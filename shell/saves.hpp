// Saved games: what goes into a save, how a save is checked before anything
// of it is believed, and the eight slots as the slot window shows them.
// Toolkit-free: a backend only stores and returns the texts (Backend::ReadSlot
// and WriteSlot).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/game_state.hpp"
#include "core/save_file.hpp"

namespace rv {

class Stage;
class World;

// A save read from a slot and checked through. When `fault` is None, the
// values can be put into a game as they stand.
struct CheckedSave {
    savefile::Fault fault = savefile::Fault::None;
    std::string problem;          // for the player, when something is wrong
    std::string name;             // what the player called it
    std::string when;             // local date and time of the save
    std::string message;          // the message area's text at the time
    GameState state;              // the story in the save
    std::vector<std::string> items;  // what the hero carries, slot 1 first
    std::vector<int> values;      // every field of the game's description, in its order
    bool ok() const { return fault == savefile::Fault::None; }
};

// The text of a save of the game as it stands now.
std::string MakeSaveText(const Stage& g, const std::string& name, const std::string& when);

// Reads and checks a save's text: the framing, every field's presence and
// range, and that together the fields make a game that play can reach. No
// game is touched.
CheckedSave CheckSave(std::string_view text);

// Puts a checked save into a game: the state, the window, the message area,
// and the music the room calls for. False (and the game untouched) if the
// save had not passed its check.
bool ApplySave(World& world, const CheckedSave& save);

// The name of a place as a save's label shows it, and the picture of it.
std::string SceneName(int room);
std::string ScenePictureOf(int room);

// A save's name as the player typed it, made fit for the label: no line
// breaks or control characters, no spaces around it, at most kSaveNameMax
// characters. Empty if nothing is left.
inline constexpr int kSaveNameMax = 30;
std::string CleanSaveName(std::string_view typed);

// The slot window's heading and hint line, saving and loading.
namespace txt::saving {
inline constexpr const char* SaveHeading = "SAVE GAME";
inline constexpr const char* LoadHeading = "LOAD GAME";
inline constexpr const char* SaveHint = "Pick a slot for your night so far.  A used slot is saved over, but we ask first.";
inline constexpr const char* LoadHint = "Pick a save and carry on right where you left off.";
}  // namespace txt::saving

// The text of a slot's label in the slot window.
std::string SlotLabelText(int slot, const CheckedSave* save, bool empty);

}  // namespace rv
