// TScreen: the screen object (global `Screen`): the busy cursor. Setting crHourGlass shows
// Qt's wait cursor over the whole application; crDefault takes it away.
// Usage: Screen.SetCursor(crHourGlass); ... Screen.SetCursor(crDefault);
#pragma once

namespace qel::ui {

enum TCursor { crDefault = 0, crHourGlass = -11 };

class TScreen
{
public:
    TCursor Cursor() const { return m_cursor; }
    void SetCursor(TCursor cursor);
    // Width and height of the primary screen in pixels.
    int Width() const;
    int Height() const;

private:
    TCursor m_cursor = crDefault;
};

extern TScreen Screen;

} // namespace qel::ui
