#pragma once

#include "theme/icon_fonts.h"

#include <QPushButton>
#include <QString>

class IconView;
class QLabel;
class TolvenarProgressIndicator;

// The full-width, 48-high main button of a sign-in form: an icon and a caption; while busy it is
// disabled and shows a small white spinner and the busy caption instead.
class BusyButton : public QPushButton {
    Q_OBJECT
public:
    BusyButton(const QString& key, const IconGlyph& icon, const QString& caption,
               const QString& busyCaption, QWidget* parent = nullptr);

    void setBusy(bool busy);
    bool busy() const { return m_busy; }
    // The caption on show.
    QString caption() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void restyle();

    IconView* m_icon = nullptr;
    TolvenarProgressIndicator* m_spinner = nullptr;
    QLabel* m_caption = nullptr;
    QString m_idle;
    QString m_busyCaption;
    bool m_busy = false;
};
