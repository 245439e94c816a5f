#pragma once

#include "theme/design_tokens.h"
#include "theme/icon_fonts.h"
#include "dashboard_model/dashboard_metrics.h"

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>

class ElidedLabel;
class FluentSurface;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

// The dashboard's building blocks: its card surface, the panel heading, the empty state, and the
// ageing and recent-entry panels.

// The card every dashboard panel, chart and projection sits on: the kit's surface with 20 of
// margin, lifting under the pointer.
FluentSurface* dashboardSurface(QWidget* content, QWidget* parent = nullptr);

// An icon's pixmap, drawn again only when the glyph, size, colour or pixel ratio changes.
class KeptIcon {
public:
    const QPixmap& pixmap(const IconGlyph& glyph, int size, const QColor& color, qreal ratio);

private:
    IconGlyph m_glyph;
    int m_size = -1;
    QColor m_color;
    qreal m_ratio = 0;
    QPixmap m_pixmap;
};

// A rounded (or round) tile tinted with a colour, holding a glyph or one letter.
class IconTile : public QWidget {
    Q_OBJECT
public:
    IconTile(int size, double radius, QWidget* parent = nullptr);
    void setLook(IconGlyph glyph, QColor fill, QColor ink);
    void setLetter(const QString& letter);
    QString letter() const { return m_letter; }
    QColor fill() const { return m_fill; }
    QColor ink() const { return m_ink; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_radius;
    LayerCache m_layer;
    IconGlyph m_glyph;
    QString m_letter;
    QColor m_fill;
    QColor m_ink;
};

// A rounded bar of a share (0 to 1) in a colour over a tint of it.
class ShareBar : public QWidget {
    Q_OBJECT
public:
    ShareBar(int height, double trackOpacity, QWidget* parent = nullptr);
    void setShare(double share, QColor color);
    double share() const { return m_share; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_share = 0;
    double m_trackOpacity;
    QColor m_color;
};

// A row of a fixed height in a scrolling list: its labels' height for a width does not count, so
// the list scrolls rather than squeezing its rows.
class FixedRow : public QWidget {
    Q_OBJECT
public:
    FixedRow(int height, QWidget* parent);
    bool hasHeightForWidth() const override { return false; }
};

// The tint of a colour behind a tile: 20 % in the dark theme, 11 % in the light one.
QColor dashboardTint(const QColor& color);

class PanelHeader : public QWidget {
    Q_OBJECT
public:
    PanelHeader(IconGlyph icon, const QString& title, QWidget* parent = nullptr);
    void setSubtitle(const QString& subtitle);
    void setColor(const QColor& color);
    QString title() const;
    QString subtitle() const;

private:
    IconGlyph m_icon;
    IconTile* m_tile;
    ElidedLabel* m_title;
    ElidedLabel* m_subtitle;
};

class PanelEmpty : public QWidget {
    Q_OBJECT
public:
    PanelEmpty(IconGlyph icon, const QString& message, QWidget* parent = nullptr);
    QString message() const;

private:
    QLabel* m_message;
};

// "Carteira de clientes em risco": one block per ageing band with its count and share.
class RiskPanel : public QWidget {
    Q_OBJECT
public:
    explicit RiskPanel(QWidget* parent = nullptr);
    void setBands(const QList<AgeingBand>& bands);
    PanelHeader* header() const { return m_header; }
    bool showsEmpty() const;

private:
    void restyle();
    PanelHeader* m_header;
    QStackedWidget* m_body;
    PanelEmpty* m_empty;
    QWidget* m_list;
    QVBoxLayout* m_rows;
};

// A list of recent repayments, disbursements or activities.
class ActivityListPanel : public QWidget {
    Q_OBJECT
public:
    ActivityListPanel(const QString& title, IconGlyph icon, bool activity, const QString& emptyText,
                      QWidget* parent = nullptr);
    void setEntries(const QList<RecentEntry>& entries, const QColor& color);
    PanelHeader* header() const { return m_header; }
    bool showsEmpty() const;
    // The rows' two lines and amount as shown, for tests and accessibility.
    QStringList rowTexts(int row) const;
    QString avatarLetter(int row) const;

private:
    IconGlyph m_icon;
    bool m_activity;
    PanelHeader* m_header;
    QStackedWidget* m_body;
    PanelEmpty* m_empty;
    QWidget* m_list;
    QVBoxLayout* m_rows;
};
