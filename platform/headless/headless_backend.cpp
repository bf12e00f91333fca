#include "platform/headless/headless_backend.hpp"

namespace rv {

void HeadlessBackend::PlaySound(const std::string& file, bool looped) { sounds.push_back({file, looped}); }

std::string HeadlessBackend::LoadPictureFile(const std::string& file) {
    pictures.push_back(file);
    return file;
}

BoxAnswer HeadlessBackend::ShowMessageBox(const std::string& text, const std::string& title, BoxKind kind) {
    if (duringBox) duringBox(duringBoxCtx);
    BoxAnswer a = BoxAnswer::Ok;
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

void HeadlessBackend::ClearRecords() {
    sounds.clear();
    pictures.clear();
    boxes.clear();
    windows.clear();
}

}  // namespace rv
