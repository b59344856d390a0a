#pragma once

// The calculator window is laid out as data: one table of controls per page or panel, in twips,
// read by one builder that creates each control, names it, places it and gives it its font.

#include "uilayout.h"

#include <QHash>
#include <QString>

#include <span>
#include <utility>
#include <vector>

class QWidget;

namespace sarkelo {

enum class Kind {
    Label,         // transparent, captions wrap at blanks
    GreyLabel,     // a result or summary label: grey, single-line border, cut at the right edge
    TextField,     // single-line text field the user types into
    GreyTextField, // read-only to the user and skipped by Tab
    MultiLineText, // several lines with a vertical scroll bar
    Option,
    GroupFrame,
    Picture, // caption: the image's resource path
    Button,
    Spinner,
    Bar,
};

inline constexpr int kNoTab = -1;

struct ControlSpec
{
    const char *name;
    const char *in; // the containing control, or nullptr for the table's container
    Kind kind;
    const char *caption;
    int left;
    int top;
    int width;
    int height;
    int tab;
    int fontPx = kPx8_25pt;
    bool bold = false;
    const char *toolTip = nullptr;
};

// Lines are drawn between two points of the client area, in twips.
struct LineSpec
{
    const char *name;
    int x1;
    int y1;
    int x2;
    int y2;
    int colourRole; // a QPalette::ColorRole
};

// What assistive technology hears of a control whose own caption does not say it all.
struct AccessibleSpec
{
    const char *control;
    const char *label;       // the caption beside the control that names it, or nullptr
    const char *name;        // the name when no caption names it, or nullptr
    const char *description; // what the control's value is, or nullptr
};

class FormBuilder final
{
public:
    // Creates the controls of `table` in `container` (or in the control named in their `in`
    // column, built earlier) and remembers them by name. The controls named in `overlaid` that
    // belong in a group frame are laid over it instead, as its siblings at the same place, so
    // that the frame's enabled state does not become theirs.
    void build(QWidget *container,
               std::span<const ControlSpec> table,
               std::span<const char *const> overlaid = {});
    void buildLines(QWidget *container, std::span<const LineSpec> lines);

    // Gives the controls built so far their accessible names and descriptions.
    void describe(std::span<const AccessibleSpec> table);

    // Registers a control made outside the tables, with its place in the keyboard order.
    void add(QWidget *widget, int tab);

    QWidget *widget(const QString &name) const { return m_byName.value(name); }

    // Chains every control that has a Tab number into the keyboard order, ascending.
    void applyTabOrder();

private:
    QWidget *create(QWidget *parent, const ControlSpec &spec);

    QHash<QString, QWidget *> m_byName;
    std::vector<std::pair<int, QWidget *>> m_tabOrder;
};

} // namespace sarkelo
