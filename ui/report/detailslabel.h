#pragma once

#include <QLabel>

namespace sarkelo {

// The report's task details: plain text wrapped at word boundaries and at its own line breaks,
// one line every kLinePitch pixels whatever the font's own line spacing, so that the layout
// below it moves by whole lines.
class DetailsLabel final : public QLabel
{
    Q_OBJECT

public:
    static constexpr int kLinePitch = 13; // 195 twips

    explicit DetailsLabel(QWidget *parent);

    // Lines the text takes at the label's current width and font; an empty text takes one.
    int lineCount() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Lays out every line and calls visit(layout) for each paragraph, the lines already placed.
    template<typename Visit>
    int layOut(Visit visit) const;
};

} // namespace sarkelo
