/*
 * Draws the set-up window and turns its messages into changes of the model. SetupDialog keeps only
 * the list's scroll position (topEntry_) and borrows the model for the entries, the selection and
 * the check boxes. handle routes each message to key, click or a wheel scroll, and paint redraws
 * the whole client area from the model and topEntry_. runSetupDialog opens the window, paints it
 * once, then repeats getMessage, handle and repaint until the result is Chosen or Quit. The
 * helpers find controls by their index in kSetupControls, so that array's order must stay: label,
 * list, fullscreen, retrace, go.
 */
#include "app/shell/setup_dialog.h"

#include <algorithm>

namespace zemb {

namespace {

constexpr Rgb kFace{212, 208, 200};
constexpr Rgb kHighlight{255, 255, 255};
constexpr Rgb kShadow{128, 128, 128};
constexpr Rgb kDarkShadow{64, 64, 64};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kSelection{10, 36, 106};
constexpr Rgb kTrack{234, 232, 228};

constexpr int kRowHeight = 16;
constexpr int kEdge = 2;  // the list's sunken client edge
constexpr int kScrollBarWidth = 16;
constexpr int kWheelRows = 3;

// Index 0 is the label and 1 to 4 are the controls named below; any reordering of kSetupControls
// changes what these return.
const DialogControl& control(int index) { return kSetupControls[static_cast<std::size_t>(index)]; }
const DialogControl& listControl() { return control(1); }
const DialogControl& fullscreenBox() { return control(2); }
const DialogControl& retraceBox() { return control(3); }
const DialogControl& goButton() { return control(4); }

// Right and bottom edges are exclusive, matching FillRect's rectangles.
bool inside(const DialogControl& c, int x, int y) {
    return x >= c.x && x < c.x + c.width && y >= c.y && y < c.y + c.height;
}

// The list's inner area, inside its client edge.
RECT listInner() {
    const DialogControl& c = listControl();
    // For the list at (5, 30) sized 245 x 275 this is {7, 32, 248, 303}.
    return RECT{c.x + kEdge, c.y + kEdge, c.x + c.width - kEdge, c.y + c.height - kEdge};
}

int visibleRows() {
    const RECT r = listInner();
    // (303 - 32) / 16 = 16 whole rows; the 15-pixel strip left below them is never used for an
    // entry.
    return (r.bottom - r.top) / kRowHeight;
}

// A one-pixel frame: top and left in `topLeft`, bottom and right in `bottomRight`.
void frame(Painter& p, const RECT& r, Rgb topLeft, Rgb bottomRight) {
    // The bottom and right strips are drawn last, so the top-right and bottom-left corner pixels
    // take `bottomRight`.
    p.FillRect(RECT{r.left, r.top, r.right, r.top + 1}, topLeft);
    p.FillRect(RECT{r.left, r.top, r.left + 1, r.bottom}, topLeft);
    p.FillRect(RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    p.FillRect(RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

RECT shrink(const RECT& r, int by) { return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by}; }

void textCentredVertically(Painter& p, int x, int top, int height, const char* text) {
    int w = 0, h = 0;
    p.GetTextExtent(text, w, h);
    // Integer centring: text 13 pixels high in a 16-pixel row starts 1 pixel down.
    p.TextOutA(x, top + (height - h) / 2, text);
}

// A small tick inside a 13 x 13 box whose top-left is (x, y).
void tick(Painter& p, int x, int y, Rgb color) {
    static constexpr int kRows[7] = {5, 6, 7, 6, 5, 4, 3};  // top of the 3-pixel stroke per column
    // Columns x+3 to x+9, each a 3-pixel stroke; the stroke is lowest at the third column, giving
    // the V shape.
    for (int i = 0; i < 7; ++i) p.FillRect(RECT{x + 3 + i, y + kRows[i], x + 4 + i, y + kRows[i] + 3}, color);
}

}  // namespace

// With 16 visible rows, a bar appears only from 17 entries on.
bool SetupDialog::hasScrollBar() const { return static_cast<int>(model_.entries().size()) > visibleRows(); }

int SetupDialog::entryAt(int x, int y) const {
    const RECT r = listInner();
    // The scroll bar's column is excluded, so clicks on it are not taken as rows.
    const int right = hasScrollBar() ? r.right - kScrollBarWidth : r.right;
    if (x < r.left || x >= right || y < r.top || y >= r.bottom) return -1;
    // With topEntry_ 5, a click 40 pixels below the inner top lands in row 2 and gives entry 7;
    // empty rows past the last entry give -1.
    const int entry = topEntry_ + (y - r.top) / kRowHeight;
    return entry < static_cast<int>(model_.entries().size()) ? entry : -1;
}

void SetupDialog::scrollBy(int rows) {
    // For 20 entries maxTop is 4; with 16 or fewer it is 0, so the list cannot scroll.
    const int maxTop = std::max(0, static_cast<int>(model_.entries().size()) - visibleRows());
    topEntry_ = std::clamp(topEntry_ + rows, 0, maxTop);
}

void SetupDialog::keepSelectionVisible() {
    const int sel = model_.selection();
    if (sel < 0) return;
    if (sel < topEntry_) topEntry_ = sel;
    // A selection below the view becomes the last visible row: selection 20 from top 0 sets
    // topEntry_ to 5.
    if (sel >= topEntry_ + visibleRows()) topEntry_ = sel - visibleRows() + 1;
}

SetupDialog::Result SetupDialog::go(DisplaySettings& settings) {
    // With nothing selected the press is ignored.
    return model_.pressGo(settings) ? Result::Chosen : Result::Continue;
}

SetupDialog::Result SetupDialog::click(int x, int y, DisplaySettings& settings) {
    // Tested in this order: go, retrace box, list rows, scroll bar. Clicks on the label or the
    // fixed fullscreen box match nothing and only cause a repaint.
    if (inside(goButton(), x, y)) return go(settings);
    if (inside(retraceBox(), x, y)) {
        model_.toggleWaitForRetrace();
        return Result::Continue;
    }
    if (const int entry = entryAt(x, y); entry >= 0) {
        model_.select(entry);
        return Result::Continue;
    }
    const RECT r = listInner();
    // The track click compares against the list's vertical midpoint, not the thumb position, to
    // choose a page up or down; scrollBy clamps the result.
    if (hasScrollBar() && x >= r.right - kScrollBarWidth && x < r.right && y >= r.top && y < r.bottom) {
        // Arrow boxes scroll a row, the track a page.
        if (y < r.top + kScrollBarWidth) scrollBy(-1);
        else if (y >= r.bottom - kScrollBarWidth) scrollBy(1);
        else scrollBy(y < (r.top + r.bottom) / 2 ? -visibleRows() : visibleRows());
    }
    return Result::Continue;
}

SetupDialog::Result SetupDialog::key(int key, DisplaySettings& settings) {
    switch (key) {
        // Return behaves as a click on go; Escape quits without touching `settings`.
        case kKeyReturn: return go(settings);
        case kKeyEscape: return Result::Quit;
        case kKeySpace: model_.toggleWaitForRetrace(); break;
        case kKeyUp: model_.moveSelection(-1); break;
        case kKeyDown: model_.moveSelection(1); break;
        case kKeyPageUp: model_.moveSelection(-visibleRows()); break;
        case kKeyPageDown: model_.moveSelection(visibleRows()); break;
        // Moving by the whole list length lands on the first or last entry once moveSelection
        // clamps it.
        case kKeyHome: model_.moveSelection(-static_cast<int>(model_.entries().size())); break;
        case kKeyEnd: model_.moveSelection(static_cast<int>(model_.entries().size())); break;
        // Other keys return here, before keepSelectionVisible, so they leave the view where it is.
        default: return Result::Continue;
    }
    // Only keys realign the view; wheel and scroll bar scrolling can move the selection out of
    // sight.
    keepSelectionVisible();
    return Result::Continue;
}

SetupDialog::Result SetupDialog::handle(const WindowMessage& message, DisplaySettings& settings) {
    using Kind = WindowMessage::Kind;
    switch (message.kind) {
        case Kind::Destroy: return Result::Quit;
        case Kind::KeyDown: return key(message.key, settings);
        case Kind::MouseDown: return click(message.x, message.y, settings);
        // Each unit of `wheel` scrolls three rows, positive values toward the top of the list.
        case Kind::MouseWheel: scrollBy(-message.wheel * kWheelRows); return Result::Continue;
        default: return Result::Continue;
    }
}

void SetupDialog::paintList(Painter& p) const {
    const DialogControl& c = listControl();
    const RECT outer{c.x, c.y, c.x + c.width, c.y + c.height};
    // The two one-pixel frames make the 2-pixel sunken edge that listInner steps inside.
    frame(p, outer, kShadow, kHighlight);
    frame(p, shrink(outer, 1), kDarkShadow, kFace);
    const RECT inner = listInner();
    p.FillRect(inner, kHighlight);
    const int right = hasScrollBar() ? inner.right - kScrollBarWidth : inner.right;
    const auto& entries = model_.entries();
    // Only rows that fit are drawn, at most visibleRows() starting at topEntry_.
    const int last = std::min(static_cast<int>(entries.size()), topEntry_ + visibleRows());
    for (int i = topEntry_; i < last; ++i) {
        const int top = inner.top + (i - topEntry_) * kRowHeight;
        const bool selected = i == model_.selection();
        // The highlight stops at the scroll bar when one is shown.
        if (selected) p.FillRect(RECT{inner.left, top, right, top + kRowHeight}, kSelection);
        p.SetTextColor(selected ? kHighlight : kBlack);
        textCentredVertically(p, inner.left + 2, top, kRowHeight, entries[static_cast<std::size_t>(i)].c_str());
    }
    // Restores black so text drawn after the list is not left white.
    p.SetTextColor(kBlack);
    if (!hasScrollBar()) return;
    // Track, two arrow boxes and a thumb sized to the visible share of the list.
    const RECT track{right, inner.top, inner.right, inner.bottom};
    p.FillRect(track, kTrack);
    const RECT up{right, inner.top, inner.right, inner.top + kScrollBarWidth};
    const RECT down{right, inner.bottom - kScrollBarWidth, inner.right, inner.bottom};
    // With the inner area from 32 to 303, the arrow boxes end at 48 and start at 287, leaving a
    // 239-pixel span.
    const int span = (down.top - up.bottom);
    const int count = static_cast<int>(entries.size());
    // The thumb's share of the span equals the visible share of the entries: 32 entries give 239 *
    // 16 / 32 = 119 pixels, never below 8.
    const int thumbHeight = std::max(8, span * visibleRows() / count);
    const int maxTop = count - visibleRows();
    // With 32 entries maxTop is 16, and topEntry_ 8 puts the thumb at 48 + 120 * 8 / 16 = 108; at
    // maxTop it ends exactly at the down box.
    const int thumbTop = up.bottom + (span - thumbHeight) * topEntry_ / std::max(1, maxTop);
    for (const RECT& box : {up, down, RECT{right, thumbTop, inner.right, thumbTop + thumbHeight}}) {
        p.FillRect(box, kFace);
        frame(p, box, kHighlight, kDarkShadow);
    }
    // Arrow heads: small stacked bars.
    for (int i = 0; i < 4; ++i) {
        const int cx = right + kScrollBarWidth / 2;
        // Row i is 2i + 1 pixels wide, centred on the bar: the up head widens downward from 6
        // pixels below the top, the down head widens upward toward the bottom.
        p.FillRect(RECT{cx - i, up.top + 6 + i, cx + i + 1, up.top + 7 + i}, kBlack);
        p.FillRect(RECT{cx - i, down.bottom - 7 - i, cx + i + 1, down.bottom - 6 - i}, kBlack);
    }
}

void SetupDialog::paintCheckBox(Painter& p, const DialogControl& c, bool checked, bool enabled) const {
    // A 16-pixel-high control puts the 13-pixel box 1 pixel below its top.
    const int boxTop = c.y + (c.height - 13) / 2;
    const RECT box{c.x, boxTop, c.x + 13, boxTop + 13};
    frame(p, box, kShadow, kHighlight);
    frame(p, shrink(box, 1), kDarkShadow, kFace);
    // A disabled box is filled with the face colour and shows its tick and label in grey;
    // fullscreen is always painted this way.
    p.FillRect(shrink(box, 2), enabled ? kHighlight : kFace);
    if (checked) tick(p, box.left, box.top, enabled ? kBlack : kShadow);
    p.SetTextColor(enabled ? kBlack : kShadow);
    textCentredVertically(p, c.x + 18, c.y, c.height, c.text);
    p.SetTextColor(kBlack);
}

void SetupDialog::paintButton(Painter& p, const DialogControl& c) const {
    // The default push button: a black frame around a raised face.
    const RECT outer{c.x, c.y, c.x + c.width, c.y + c.height};
    frame(p, outer, kBlack, kBlack);
    const RECT face = shrink(outer, 1);
    p.FillRect(face, kFace);
    frame(p, face, kHighlight, kDarkShadow);
    frame(p, shrink(face, 1), kFace, kShadow);
    int w = 0, h = 0;
    p.GetTextExtent(c.text, w, h);
    p.TextOutA(c.x + (c.width - w) / 2, c.y + (c.height - h) / 2, c.text);
}

void SetupDialog::paint(Painter& p) const {
    // The whole client area is repainted each time, background first, so nothing from the previous
    // paint remains.
    p.FillRect(RECT{0, 0, kSetupWidth, kSetupHeight}, kFace);
    p.SetBkMode(kBkTransparent);
    p.SetTextColor(kBlack);
    const DialogControl& label = control(0);
    p.TextOutA(label.x, label.y, label.text);
    paintList(p);
    paintCheckBox(p, fullscreenBox(), model_.fullscreenChecked(), false);
    paintCheckBox(p, retraceBox(), model_.waitForRetraceChecked(), true);
    paintButton(p, goButton());
}

SetupOutcome runSetupDialog(ShellPlatform& platform, IDirect3D8& d3d, DisplaySettings& settings, bool windowed) {
    // The fixed fullscreen box shows ticked unless --windowed was given.
    SetupDialogModel model(d3d, !windowed);
    SetupDialog dialog(model);
    WindowSpec spec;
    spec.title = kSetupTitle;
    spec.x = setupDialogX(platform.screenWidth());
    spec.y = setupDialogY(platform.screenHeight());
    spec.width = kSetupWidth;
    spec.height = kSetupHeight;
    spec.topMost = true;
    spec.background = kFace;
    auto window = platform.createWindow(spec);
    // Failed is returned only when the window cannot be created.
    if (!window) return SetupOutcome::Failed;
    auto repaint = [&] {
        dialog.paint(window->beginPaint());
        window->endPaint();
    };
    // The first paint comes before any message, so the dialog is visible while waiting for input.
    repaint();
    WindowMessage message;
    while (window->getMessage(message)) {
        switch (dialog.handle(message, settings)) {
            case SetupDialog::Result::Chosen: return SetupOutcome::Chosen;
            case SetupDialog::Result::Quit: return SetupOutcome::Quit;
            case SetupDialog::Result::Continue: break;
        }
        // Every message except Other triggers a repaint, even one that changed nothing.
        if (message.kind != WindowMessage::Kind::Other) repaint();
    }
    // A window that stops delivering messages counts as quitting.
    return SetupOutcome::Quit;
}

SetupOutcome ShellPlatform::showSetupDialog(IDirect3D8& d3d, DisplaySettings& settings, bool windowed) {
    // Platforms without a dialog of their own use the painter-drawn one.
    return runSetupDialog(*this, d3d, settings, windowed);
}

}  // namespace zemb
