// The places and close-ups as plain rows, for whatever needs to know what each
// one shows without playing it: the build's picture tools, the tests, the
// table printer.
#pragma once

#include <vector>

#include "core/main_form.hpp"

namespace rv {

// The close-ups all draw their girl over one backdrop.
inline constexpr const char* kCloseUpPicture = "close.bmp";

enum class ArrowShown : int { Keep, Show, Hide };

struct SceneObject {
    E element;
    bool always;  // shown whenever the place is; otherwise only while the story has it there
};

struct SceneInfo {
    int room;
    const char* picture;
    ArrowShown left, right, down;
    std::vector<SceneObject> objects;
};

struct CloseUpInfo {
    int room;
    E girl;
    int home;  // the place the close-up is entered from and goes back to
};

std::vector<SceneInfo> SceneTable();
std::vector<CloseUpInfo> CloseUpTable();

}  // namespace rv
