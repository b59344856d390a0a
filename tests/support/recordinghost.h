#pragma once

// Stands in for the calculator window: records what the engine asks of it and replays user
// events as the window would forward them.

#include "assessment.h"

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace sarkelo {

class RecordingHost final : public AssessmentHost
{
public:
    void showMessage(std::string_view text) override
    {
        messages.emplace_back(text);
        if (onMessage) {
            onMessage();
        }
    }
    void setFocus(Field field) override { focus.push_back(field); }
    std::optional<Field> activeField() const override { return active; }
    void setSelectionStart(Field field, int position) override
    {
        selectionStarts.emplace_back(field, position);
    }
    void fieldChanged(Field field) override
    {
        changes.push_back(field);
        if (onFieldChanged) {
            onFieldChanged(field);
        }
    }
    void selectionChanged(Option option) override { selections.push_back(option); }
    void enabledChanged(Control control) override { enabled.push_back(control); }
    void pageVisibilityChanged(int page) override { pages.push_back(page); }

    void clear()
    {
        messages.clear();
        focus.clear();
        selectionStarts.clear();
        changes.clear();
        selections.clear();
        enabled.clear();
        pages.clear();
    }

    std::vector<std::string> messages;
    std::vector<Field> focus;
    std::vector<std::pair<Field, int>> selectionStarts;
    std::vector<Field> changes;
    std::vector<Option> selections;
    std::vector<Control> enabled;
    std::vector<int> pages;
    std::optional<Field> active;
    std::function<void(Field)> onFieldChanged;
    std::function<void()> onMessage; // runs while the message is open
};

inline void PrintTo(Field field, std::ostream *out)
{
    *out << fieldName(field);
}

inline void PrintTo(Option option, std::ostream *out)
{
    *out << optionName(option);
}

inline void PrintTo(Control control, std::ostream *out)
{
    *out << controlName(control);
}

// One user event, as the window forwards it.
struct Event
{
    enum class Kind {
        Edit,  // the user's edit of a field's whole text (a paste, or a keystroke's result)
        Type,  // characters typed one at a time through the key procedure
        Leave, // the field loses the keyboard focus
        Click, // a click on an option
        Tab,   // a tab of the tab strip
        Up,    // the frequency spinner's up arrow
        Down   // and its down arrow
    };
    Kind kind = Kind::Edit;
    Field field = Field::Count;
    Option option = Option::Count;
    int tab = 0;
    int times = 1; // spinner clicks
    std::string text;
};

inline Event makeEvent(Event::Kind kind, Field field = Field::Count, std::string text = {})
{
    Event event;
    event.kind = kind;
    event.field = field;
    event.text = std::move(text);
    return event;
}

inline Event edit(Field field, std::string text)
{
    return makeEvent(Event::Kind::Edit, field, std::move(text));
}

inline Event type(Field field, std::string keys)
{
    return makeEvent(Event::Kind::Type, field, std::move(keys));
}

inline Event enter(Field field)
{
    return type(field, "\r");
}

inline Event leave(Field field)
{
    return makeEvent(Event::Kind::Leave, field);
}

inline Event click(Option option)
{
    Event event = makeEvent(Event::Kind::Click);
    event.option = option;
    return event;
}

inline Event tab(int number)
{
    Event event = makeEvent(Event::Kind::Tab);
    event.tab = number;
    return event;
}

inline Event up(int times = 1)
{
    Event event = makeEvent(Event::Kind::Up);
    event.times = times;
    return event;
}

inline Event down()
{
    return makeEvent(Event::Kind::Down);
}

// Types one character the way a text field does: the key procedure sees it first and may
// discard it; an accepted character is appended, a backspace removes the last one.
inline void typeKey(Assessment &assessment, RecordingHost &host, Field field, char key)
{
    host.active = field;
    auto code = static_cast<std::uint16_t>(static_cast<unsigned char>(key));
    assessment.keyPress(field, code);
    if (code == 0) {
        return;
    }
    std::string text = assessment.text(field);
    if (code == 8) {
        if (!text.empty()) {
            text.pop_back();
        }
    } else {
        text.push_back(static_cast<char>(code));
    }
    assessment.setText(field, text);
}

inline void apply(Assessment &assessment, RecordingHost &host, const Event &event)
{
    switch (event.kind) {
    case Event::Kind::Edit:
        host.active = event.field;
        assessment.setText(event.field, event.text);
        break;
    case Event::Kind::Type:
        for (const char key : event.text) {
            typeKey(assessment, host, event.field, key);
        }
        break;
    case Event::Kind::Leave:
        assessment.lostFocus(event.field);
        host.active.reset();
        break;
    case Event::Kind::Click:
        assessment.click(event.option);
        break;
    case Event::Kind::Tab:
        assessment.selectTab(event.tab);
        break;
    case Event::Kind::Up:
        for (int i = 0; i < event.times; ++i) {
            assessment.updownFrame5_UpClick();
        }
        break;
    case Event::Kind::Down:
        assessment.updownFrame5_DownClick();
        break;
    }
}

// A fresh assessment in its first state, the records cleared.
struct StartedAssessment
{
    StartedAssessment()
    {
        assessment.ApplyStartupDefaults();
        host.clear();
    }
    void run(const std::vector<Event> &events)
    {
        for (const Event &event : events) {
            apply(assessment, host, event);
        }
    }

    RecordingHost host;
    Assessment assessment{host};
};

} // namespace sarkelo
