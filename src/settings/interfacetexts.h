#pragma once

#include <span>

class QWidget;

namespace vidmo {

struct AppContext;

// Puts the language file's texts on the main window and the settings window,
// in their fixed order. A missing text reads "0".
void applyInterfaceTexts(AppContext &ctx);

// Where a window text goes on its control.
enum class TextProperty {
    Caption, // text, title or caption, whatever the control calls it
    Hint
};

// A text of a window that the language file replaces. These came after the
// first language files: where a file lacks the key, the control keeps its
// design text instead of showing "0".
struct WindowText
{
    const char *section;
    const char *key;
    const char *target; // objectName of a child, or of a menu item
    TextProperty property = TextProperty::Caption;
};

// Puts the language file's texts on the controls of window, read now.
void applyWindowTexts(const AppContext &ctx, QWidget *window, std::span<const WindowText> texts);

} // namespace vidmo
