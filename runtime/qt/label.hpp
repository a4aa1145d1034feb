// SPDX-License-Identifier: MIT
// A label as the plan gives it. With a small-capitals font it draws the
// plan's runs itself, the lowercase letters as capitals at the plan's smaller
// size, placed as Qt places a label's plain text; its text stays the
// caption, which a screen reader reads and the program gets back.
#pragma once

#include "runtime/plan.hpp"
#include "runtime/qt/accessibility.hpp"

#include <QLabel>

#include <vector>

namespace rt::qt {

class TextLabel final : public QLabel, public RoledWidget {
public:
    TextLabel(QWidget* parent, Role role, const FontPlan& font);

    void setCaption(const Caption& caption);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect textRect() const;
    void drawRuns(QPainter& painter, const QRect& r) const;

    FontPlan m_font;
    std::vector<SmallCapsRun> m_runs;
};

}  // namespace rt::qt
