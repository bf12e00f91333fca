// A backend without a screen or a sound card, for tests: it records every
// sound, picture, box and window, and answers boxes from a script.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/port.hpp"
#include "core/save_file.hpp"

namespace rv {

class HeadlessBackend : public Backend {
public:
    struct Sound {
        std::string file;
        bool looped;
        bool operator==(const Sound&) const = default;
    };
    struct Box {
        std::string text, title;
        BoxKind kind;
        BoxAnswer answer;
    };
    struct WindowEvent {
        FormId form;
        bool shown;   // false: closed
        bool modal;
    };

    void PlaySound(const std::string& file, bool looped) override;
    std::string LoadPictureFile(const std::string& file) override;
    BoxAnswer ShowMessageBox(const std::string& text, const std::string& title, BoxKind kind) override;
    void ShowWindow(FormId form, bool modal) override;
    void CloseWindow(FormId form) override;
    void Refresh(const Forms&) override { ++refreshes; }
    void EndProgram() override { ended = true; }
    SlotRead ReadSlot(int slot) override;
    bool WriteSlot(int slot, const std::string& text, std::string* problem) override;
    std::string LocalTime() override { return clock; }
    std::optional<std::string> AskText(const std::string& text, const std::string& title,
                                       const std::string& initial, int maxLength) override;

    // Saved games: kept in `slots` unless `saveDir` names a folder, which then
    // holds one file per slot ("slot3.sav"), written through a temporary file
    // and a rename as the real game does.
    std::string saveDir;
    std::map<int, std::string> slots;
    std::string failWrites;             // when set, every write fails with this reason
    std::string clock = "2026-12-13 21:45";
    // Answers for the coming text questions, in order (nothing: cancel); when
    // the script runs out the offered text is accepted as it stands.
    std::deque<std::optional<std::string>> texts;
    std::vector<Box> asked;             // the text questions, with the text offered
    std::string SlotPath(int slot) const;
    // Answers for the coming Yes/No boxes, in order; when the script runs out,
    // Yes/No boxes are answered No. OK boxes are always answered OK.
    std::deque<BoxAnswer> answers;
    // Called while a box is open, before it is answered (to inject ticks).
    void (*duringBox)(void* ctx) = nullptr;
    void* duringBoxCtx = nullptr;

    std::vector<Sound> sounds;
    std::vector<std::string> pictures;
    std::vector<Box> boxes;
    std::vector<WindowEvent> windows;
    int refreshes = 0;
    bool ended = false;

    // What plays now: the last sound started (empty if none), and whether it loops.
    const Sound* Playing() const { return sounds.empty() ? nullptr : &sounds.back(); }
    std::vector<std::string> BoxTitles() const;
    void ClearRecords();
};

}  // namespace rv
