#pragma once

#include "theme/icon_fonts.h"
#include "kit/dialog_host.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

#include <optional>

// The framed detail dialog: a header with icon, title, subtitle and a close button; a scrolling
// body; a footer with the actions when there are any. Only its close button or a caller's action
// (closeWith) closes it.
class PremiumDialog : public KitDialog {
    Q_OBJECT
public:
    PremiumDialog(const DialogContext& context, const QString& title, QWidget* body,
                  QList<QWidget*> actions = {}, std::optional<QString> subtitle = std::nullopt,
                  IconGlyph icon = {}, int maxWidth = 760);

    bool hasFooter() const { return m_footer != nullptr; }

private:
    QWidget* m_footer = nullptr;
};

// Shows a detail dialog and answers the value its closing action gave (invalid when closed by
// its close button).
QCoro::Task<QVariant> showPremiumDialog(PremiumDialog* dialog);

// The label/value grid of a detail dialog: two columns from 500 wide, else one; an empty value
// shows "—".
class DetailFields : public QWidget {
    Q_OBJECT
public:
    explicit DetailFields(QList<QPair<QString, QString>> fields, QWidget* parent = nullptr);

    int columns() const { return m_columns; }
    static int columnsFor(int width) { return width >= 500 ? 2 : 1; }
    static double tileWidth(int width) {
        const int c = columnsFor(width);
        return (width - (c - 1) * 16.0) / c;
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    // The height follows the width; the one-column arrangement is no minimum.
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The height of each row of tiles at a width, kept for the last width asked.
    const QList<int>& rowHeights(int width) const;
    // Places the tiles for a width: equal tiles in rows, 16 apart.
    void arrange(int width);

    QList<QWidget*> m_tiles;
    int m_columns = 1;
    mutable int m_measuredWidth = -1;
    mutable QList<int> m_rowHeights;
};
