#include "core/ui_model.hpp"

namespace rv {

Element MakeElement(Kind kind, const char* name, int left, int top, int width, int height, const char* caption) {
    Element e;
    e.name = name;
    e.kind = kind;
    e.left = left;
    e.top = top;
    e.width = width;
    e.height = height;
    e.caption = caption;
    return e;
}

int Form::Find(const std::string& elementName) const {
    for (int i = 0; i < static_cast<int>(elements.size()); ++i)
        if (elements[i].name == elementName) return i;
    return -1;
}

namespace {
bool Contains(const Element& e, int x, int y) {
    return x >= e.left && x < e.left + e.width && y >= e.top && y < e.top + e.height;
}
}  // namespace

int HitTest(const Form& form, int x, int y) {
    const int n = static_cast<int>(form.elements.size());
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < n; ++i) {
            const Element& e = form.elements[i];
            const bool wanted = (e.kind == Kind::Button) == (pass == 0);
            if (wanted && e.visible && e.enabled && Contains(e, x, y)) return i;
        }
    }
    return -1;
}

}  // namespace rv
