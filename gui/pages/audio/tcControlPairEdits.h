#pragma once

#include <utility>

// When an operator's change of a control pair (a slider or dial, and the numeric box beside it)
// goes out at once. Changes the control makes while it is moved go out as they come; typing into
// the box goes out when editing ends (Enter, or the focus leaving a changed box), never from the
// box's value changes. A box that the focus only passed through sends nothing. Changes the
// program makes while the pair's signals are blocked never reach it.
class tcControlPairEdits
{
public:
    void Pressed() { m_moving = true; }
    void Released() { m_moving = false; }
    // The slider or dial changed value, by the operator or because the box's edit moved it.
    void Moved() { m_moving = true; }

    // The box changed value; true when that value goes out now.
    [[nodiscard]] bool BoxChanged(bool boxHasFocus)
    {
        if (boxHasFocus) {
            m_edited = true;
            return false;
        }
        return m_moving;
    }
    // The box's editing ended; true when what it holds goes out. The caller moves the slider or
    // dial to it first and then calls Followed.
    [[nodiscard]] bool EditingFinished(bool boxHasFocus)
    {
        return std::exchange(m_edited, false) || boxHasFocus;
    }
    // The box, still focused after Enter, took the slider's position: that was no edit.
    void Followed() { m_edited = false; }

private:
    bool m_moving = false;
    // The box changed while it had the focus, since the last end of editing.
    bool m_edited = false;
};
