#include "platform/headless/headless_backend.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace rv {

void HeadlessBackend::PlaySound(const std::string& file, bool looped) { sounds.push_back({file, looped}); }

std::string HeadlessBackend::LoadPictureFile(const std::string& file) {
    pictures.push_back(file);
    return file;
}

BoxAnswer HeadlessBackend::ShowMessageBox(const std::string& text, const std::string& title, BoxKind kind) {
    // Runs before the answer is chosen, so the callback can change game state while the box counts
    // as open.
    if (duringBox) duringBox(duringBoxCtx);
    BoxAnswer a = BoxAnswer::Ok;
    // Only Yes/No boxes use up a scripted answer, so an OK box in between does not shift the
    // queue.
    if (kind == BoxKind::YesNo) {
        a = BoxAnswer::No;
        if (!answers.empty()) {
            a = answers.front();
            answers.pop_front();
        }
    }
    boxes.push_back({text, title, kind, a});
    return a;
}

void HeadlessBackend::ShowWindow(FormId form, bool modal) { windows.push_back({form, true, modal}); }

void HeadlessBackend::CloseWindow(FormId form) { windows.push_back({form, false, false}); }

std::vector<std::string> HeadlessBackend::BoxTitles() const {
    std::vector<std::string> out;
    for (const Box& b : boxes) out.push_back(b.title);
    return out;
}

std::string HeadlessBackend::SlotPath(int slot) const {
    return saveDir + "/slot" + std::to_string(slot) + ".sav";
}

SlotRead HeadlessBackend::ReadSlot(int slot) {
    SlotRead r;
    if (saveDir.empty()) {
        const auto it = slots.find(slot);
        if (it == slots.end()) return r;
        r.state = SlotRead::State::Ok;
        // Keeps at most one byte past savefile::kMaxBytes, the same cut the file read below makes,
        // so an overlong text still arrives longer than the limit.
        r.text = it->second.substr(0, savefile::kMaxBytes + 1);
        return r;
    }
    std::error_code ec;
    // A missing file, or one whose existence cannot be checked, reads as an empty slot, not an
    // unreadable one.
    if (!std::filesystem::exists(SlotPath(slot), ec)) return r;
    std::ifstream in(SlotPath(slot), std::ios::binary);
    if (!in) {
        r.state = SlotRead::State::Unreadable;
        r.problem = std::strerror(errno);
        return r;
    }
    // The buffer is one byte past the limit and is then shrunk to what was read, so a 40-byte file
    // gives a 40-byte text.
    r.text.resize(savefile::kMaxBytes + 1);
    in.read(r.text.data(), static_cast<std::streamsize>(r.text.size()));
    r.text.resize(static_cast<size_t>(in.gcount()));
    r.state = SlotRead::State::Ok;
    return r;
}

bool HeadlessBackend::WriteSlot(int slot, const std::string& text, std::string* problem) {
    // Checked before either store, so it makes both the in-memory writes and the folder writes
    // fail.
    if (!failWrites.empty()) {
        if (problem) *problem = failWrites;
        return false;
    }
    if (saveDir.empty()) {
        slots[slot] = text;
        return true;
    }
    std::error_code ec;
    // The error is ignored; if the folder cannot be made, opening the temporary file fails and is
    // reported below.
    std::filesystem::create_directories(saveDir, ec);
    const std::string tmp = SlotPath(slot) + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!out) {
            if (problem) *problem = "the file could not be written";
            return false;
        }
    }
    // Renaming over the slot file means it holds either the old text or the new one.
    std::filesystem::rename(tmp, SlotPath(slot), ec);
    if (ec) {
        if (problem) *problem = ec.message();
        return false;
    }
    return true;
}

std::optional<std::string> HeadlessBackend::AskText(const std::string& text, const std::string& title,
                                                    const std::string& initial, int /*maxLength*/) {
    // The scripted answers stand for whatever reaches the game, so they are
    // not cut to the field's length: the game must cope with longer texts too.
    if (duringBox) duringBox(duringBoxCtx);
    // Records the question and the offered text, joined by a newline.
    asked.push_back({text + "\n" + initial, title, BoxKind::Ok, BoxAnswer::Ok});
    // A queued empty optional returns nothing, which the game treats as a cancel.
    if (texts.empty()) return initial;
    auto a = texts.front();
    texts.pop_front();
    return a;
}

// The scripts, slots, `asked`, `refreshes` and `ended` keep their values.
void HeadlessBackend::ClearRecords() {
    sounds.clear();
    pictures.clear();
    boxes.clear();
    windows.clear();
}

}  // namespace rv
