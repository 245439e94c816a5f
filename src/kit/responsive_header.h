#pragma once

#include <QList>
#include <QWidget>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class WrapLayout;

// The title block of a page header: the headline over its muted, wrapping description, both
// empty until the page sets them; named "<name>-title" and "<name>-description".
struct HeaderTitles {
    QWidget* block = nullptr;
    QLabel* title = nullptr;
    QLabel* description = nullptr;
};
HeaderTitles headerTitles(const QString& name);

// A page header whose actions stand at the end of the title row from `breakpoint` wide, and
// wrap on lines of their own under the title when narrower.
class ResponsiveHeader : public QWidget {
    Q_OBJECT
public:
    ResponsiveHeader(QWidget* leading, QWidget* titleBlock, QList<QWidget*> actions,
                     int breakpoint = 560, Qt::Alignment crossAlignment = Qt::AlignVCenter,
                     QWidget* parent = nullptr);

    // True when the actions stand in the title row.
    bool actionsInline() const { return m_inline; }
    // A screen that serves several pages moves the width at which its actions join the title.
    void setBreakpoint(int breakpoint);
    int breakpoint() const { return m_breakpoint; }
    // Leaves one of the actions out (or brings it back); it stays out whatever the arrangement.
    void setActionShown(QWidget* action, bool shown);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(int width);

    QList<QWidget*> m_actions;
    QList<QWidget*> m_left; // actions left out
    int m_breakpoint;
    bool m_inline = true;
    bool m_arranged = false;
    int m_baseCount = 0;
    QHBoxLayout* m_row = nullptr;
    QWidget* m_wrapHost = nullptr;
    WrapLayout* m_wrap = nullptr;
};
