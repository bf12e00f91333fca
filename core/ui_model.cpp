#include "core/ui_model.hpp"

#include <algorithm>
#include <vector>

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
    e.tabStop = kind == Kind::Button;
    return e;
}

int Form::Find(const std::string& elementName) const {
    for (int i = 0; i < static_cast<int>(elements.size()); ++i)
        if (elements[i].name == elementName) return i;
    return -1;
}

PixelBox PixelBoxOf(const Element& e) {
    const int x0 = TwipsToPixelEdge(e.left), y0 = TwipsToPixelEdge(e.top);
    const int x1 = TwipsToPixelEdge(e.left + e.width), y1 = TwipsToPixelEdge(e.top + e.height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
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

namespace {

// The pixels [first, end) whose centres lie in [lo, hi), split wherever one of
// the other elements' edges falls, so that within a piece every pixel is
// covered by the same elements. Returns the first pixel of each piece.
std::vector<int> Pieces(int lo, int hi, const std::vector<int>& edges) {
    const int first = FirstPixelFrom(lo), end = FirstPixelFrom(hi);
    std::vector<int> starts{first};
    for (int edge : edges) {
        const int p = FirstPixelFrom(edge);
        if (p > first && p < end) starts.push_back(p);
    }
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    if (first >= end) starts.clear();
    return starts;
}

}  // namespace

std::optional<ClientPixel> ReachablePoint(const Form& form, int index) {
    if (index < 0 || index >= static_cast<int>(form.elements.size())) return std::nullopt;
    const Element& e = form.elements[index];
    if (!e.visible || !e.enabled || e.width <= 0 || e.height <= 0) return std::nullopt;
    // Only the part inside the window can be clicked.
    int x0 = e.left, x1 = e.left + e.width, y0 = e.top, y1 = e.top + e.height;
    if (form.clientWidth > 0) { x0 = std::max(x0, 0); x1 = std::min(x1, form.clientWidth); }
    if (form.clientHeight > 0) { y0 = std::max(y0, 0); y1 = std::min(y1, form.clientHeight); }
    if (x0 >= x1 || y0 >= y1) return std::nullopt;

    auto hits = [&](int px, int py) { return HitTest(form, PixelToTwips(px), PixelToTwips(py)) == index; };
    // The centre first: that is where a player would click.
    const int cx = FirstPixelFrom((x0 + x1) / 2), cy = FirstPixelFrom((y0 + y1) / 2);
    if (FirstPixelFrom(x0) < FirstPixelFrom(x1) && FirstPixelFrom(y0) < FirstPixelFrom(y1)) {
        const int px = std::clamp(cx, FirstPixelFrom(x0), FirstPixelFrom(x1) - 1);
        const int py = std::clamp(cy, FirstPixelFrom(y0), FirstPixelFrom(y1) - 1);
        if (hits(px, py)) return ClientPixel{px, py};
    }
    // Otherwise one pixel of each piece of the element that the edges of the
    // elements able to take a click cut it into.
    std::vector<int> xEdges, yEdges;
    for (const Element& o : form.elements) {
        if (&o == &e || !o.visible || !o.enabled) continue;
        xEdges.push_back(o.left);
        xEdges.push_back(o.left + o.width);
        yEdges.push_back(o.top);
        yEdges.push_back(o.top + o.height);
    }
    for (int py : Pieces(y0, y1, yEdges))
        for (int px : Pieces(x0, x1, xEdges))
            if (hits(px, py)) return ClientPixel{px, py};
    return std::nullopt;
}

}  // namespace rv
