/*
 * The dashboard screen: a scroll area whose content widget holds a header with greeting and period
 * chip, nine KPI cards, two projection cards, the quick-action tiles, six panels and two charts,
 * all positioned by hand in relayout() rather than by a layout. refresh() pushes the metrics, the
 * period and the access callback's answers into every child, sets what is visible, then forces a
 * relayout. Relayout runs again when the viewport or the view is resized, and it skips widths it
 * has already laid out. The painted cards and tiles cache their backgrounds in layers and their
 * icons in kept pixmaps. The chip opens the period picker asynchronously and passes a new period
 * to the onPeriod callback.
 */
#include "features/dashboard/presentation/dashboard_view.h"

#include "theme/app_theme.h"
#include "theme/design_tokens.h"
#include "theme/fluent_design.h"
#include "theme/icon_fonts.h"
#include "core/async/detached.h"
#include "core/domain/clock.h"
#include "kit/elided_label.h"
#include "kit/kit_text.h"
#include "kit/status_pill.h"
#include "session/application/session_view_model.h"
#include "features/dashboard/presentation/dashboard_charts.h"
#include "features/dashboard/presentation/dashboard_panels.h"
#include "features/dashboard/presentation/dashboard_period_picker.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// kGap separates cells within a grid; kSectionGap is the visible space above each section and
// below the last one.
constexpr int kGap = 18;
constexpr int kSectionGap = 24;
// Room around a painted card for its shadow.
const QMargins kShadowRoom(4, 2, 4, 6);

// Maps a card's right key to its icon name; a key missing from the table is passed on as an empty
// name.
IconGlyph kpiIcon(const QString& right) {
    // Built once, on the first call.
    static const QHash<QString, QString> names{
        {QStringLiteral("home:disbursed"), QStringLiteral("MoneyHand24Regular")},
        {QStringLiteral("home:overdue"), QStringLiteral("Warning24Regular")},
        {QStringLiteral("home:due-soon"), QStringLiteral("Clock24Regular")},
        {QStringLiteral("home:late-interest"), QStringLiteral("Receipt24Regular")},
        {QStringLiteral("home:clients"), QStringLiteral("People24Regular")},
        {QStringLiteral("home:daily-disbursement"), QStringLiteral("ArrowUpRight24Regular")},
        {QStringLiteral("home:daily-repayment"), QStringLiteral("ArrowDownLeft24Regular")},
        {QStringLiteral("home:portfolio"), QStringLiteral("Wallet24Regular")},
        {QStringLiteral("home:pending-requests"), QStringLiteral("DocumentBulletList24Regular")},
    };
    return fluentIcon(names.value(right));
}

// An accent the dark theme cannot show on its icon (too dark, or bluish) gives way to the ink.
QColor iconAccent(const QColor& accent, const ThemeTokens& t) {
    // The light theme keeps every accent as it is.
    if (!t.dark) {
        return accent;
    }
    const bool tooDark = relativeLuminance(accent) < 0.2;
    // Bluish means blue exceeds both red and green by more than 0.08, e.g. (0.2, 0.3, 0.5) gives
    // 0.3 and 0.2, so it is replaced.
    const bool bluish =
        accent.blueF() - accent.redF() > 0.08 && accent.blueF() - accent.greenF() > 0.08;
    // The replacement is the theme's ink at 82% opacity.
    return tooDark || bluish ? withOpacity(t.ink, 0.82) : accent;
}

// Lays widgets out in rows of `columns`, each `height` high; answers the y below them.
int placeGrid(const QList<QWidget*>& widgets, int columns, int left, int top, int width, int height,
              int gap) {
    // Integer division, e.g. width 1000, 3 columns, gap 18: (1000 - 36) / 3 = 321, so any
    // remainder is left unused at the right.
    const int cellWidth = (width - (columns - 1) * gap) / columns;
    int y = top;
    for (qsizetype i = 0; i < widgets.size(); ++i) {
        const int column = int(i % columns);
        // A new row starts at every multiple of `columns` except the first widget.
        if (column == 0 && i > 0) {
            y += height + gap;
        }
        widgets[i]->setGeometry(left + column * (cellWidth + gap), y, cellWidth, height);
    }
    // An empty list leaves y at `top`; otherwise this is the bottom of the last row.
    return widgets.isEmpty() ? top : y + height;
}

} // namespace

KpiCard::KpiCard(QWidget* parent) : QWidget(parent) {
    // setSpec later renames the card after its right.
    setObjectName(QStringLiteral("dashboard-kpi"));
}

void KpiCard::setSpec(const KpiCardSpec& spec, bool linked) {
    // Nothing changed: no rename, cursor reset or repaint.
    if (spec == m_spec && linked == m_linked) {
        return;
    }
    m_spec = spec;
    m_linked = linked;
    // Drops the first five characters, e.g. "home:overdue" gives "dashboard-kpi-overdue".
    setObjectName(QStringLiteral("dashboard-kpi-") + spec.right.mid(5));
    setCursor(linked ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

// Steps the bold value font down from 24 px, one pixel at a time, until the value's width fits the
// room beside the icon tile.
double KpiCard::valuePixelSize() const {
    QFont font = this->font();
    font.setWeight(QFont::Bold);
    // The room is the width less the shadow margins (4 + 4), 18 padding, the 46 px tile, a 14 gap
    // and 18 right padding, e.g. a 300 px card leaves 196.
    const int room = width() - kShadowRoom.left() - kShadowRoom.right() - 18 - 46 - 14 - 18;
    double size = 24;
    // If nothing fits by 12 px the loop ends at 11 without measuring it, so 11 is the floor.
    for (; size > 11; size -= 1) {
        font.setPixelSize(int(size));
        if (QFontMetricsF(font).horizontalAdvance(m_spec.value) <= room) {
            break;
        }
    }
    return size;
}

void KpiCard::paintEvent(QPaintEvent*) {
    const ThemeTokens& t = activeTokens();
    QPainter painter(this);
    // Inset by the shadow room, then by half a pixel so the one-pixel outline lands on pixel
    // centres.
    const QRectF card = QRectF(rect().marginsRemoved(kShadowRoom)).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool errorAccent = m_spec.accent == DashboardAccent::error;
    const QColor outline = withOpacity(t.scheme.outlineVariant, 0.65);
    // The key lists everything the shadow and panel drawing depend on; the lambda paints them into
    // the layer.
    m_layer.paint(painter, size(), {t.dark, errorAccent, t.surface, outline}, [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        const QPainterPath path = FluentTokens::shape(card, 18);
        m_shadows.paintShape(p, card, 18, AppPalette::shadow(t.dark));
        // Only light-theme error cards get the white-to-errorContainer gradient; the panel is then
        // drawn with a transparent fill so the gradient shows through its outline.
        if (errorAccent && !t.dark) {
            QLinearGradient fill(card.topLeft(), card.bottomRight());
            fill.setColorAt(0, Qt::white);
            fill.setColorAt(1, t.scheme.errorContainer);
            p.fillPath(path, fill);
            paintPanel(p, path, Qt::transparent, outline);
        } else {
            paintPanel(p, path, t.surface, outline);
        }
    });
    painter.setRenderHint(QPainter::Antialiasing);
    // The dynamic "accent" property is set by DashboardView::refresh before setSpec; unset, it
    // yields an invalid QColor.
    const QColor shown = property("accent").value<QColor>();
    // A 46 px tile, 18 px in from the card's left edge and vertically centred.
    const QRectF tile(card.left() + 18, card.center().y() - 23, 46, 46);
    const QRect tileArea = tile.toAlignedRect();
    const QColor tint = withOpacity(shown, t.dark ? 0.20 : 0.12);
    const QColor ink = iconAccent(shown, t);
    const IconGlyph glyph = kpiIcon(m_spec.right);
    const qreal ratio = devicePixelRatioF();
    painter.save();
    // The tile layer is painted at the origin; the lambda translates back so it can draw in card
    // coordinates.
    painter.translate(tileArea.topLeft());
    m_tileLayer.paint(painter, tileArea.size(),
                      {tint, ink, uint(glyph.codePoint), int(glyph.font), ratio}, [&](QPainter& p) {
                          p.setRenderHint(QPainter::Antialiasing);
                          p.translate(-tileArea.topLeft());
                          p.setPen(Qt::NoPen);
                          p.setBrush(tint);
                          p.drawPath(FluentTokens::shape(tile, 13));
                          // The 22 px icon is centred in the 46 px tile: 12 + 22 + 12.
                          p.drawPixmap(QPointF(tile.left() + 12, tile.top() + 12),
                                       iconPixmap(glyph, 22, ink, ratio));
                      });
    painter.restore();

    // The text column runs from 14 px right of the tile to 18 px before the card's right edge.
    const double left = tile.right() + 14;
    const double textWidth = card.right() - 18 - left;
    // Fonts and elided strings come from the cache, rebuilt only when the width, base font or spec
    // changes.
    const Texts& texts = laidOutTexts(textWidth);
    const double top = card.top() + 20;
    painter.setFont(texts.titleFont);
    painter.setPen(t.muted);
    painter.drawText(QRectF(left, top, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                     texts.title);
    painter.setFont(texts.valueFont);
    painter.setPen(t.ink);
    painter.drawText(QRectF(left, top + 20, textWidth, 34), Qt::AlignLeft | Qt::AlignVCenter,
                     m_spec.value);
    // The trend arrow and its colour follow the card's accent alone: down and error-coloured for
    // error cards, up and success-coloured otherwise.
    const QColor trend = errorAccent ? t.scheme.error : activeTokens().status.success;
    const IconGlyph trendGlyph =
        fluentIcon(errorAccent ? QStringLiteral("ArrowTrendingDown16Regular")
                               : QStringLiteral("ArrowTrending16Regular"));
    // The caption starts 19 px right of this 14 px icon.
    painter.drawPixmap(QPointF(left, top + 58),
                       m_trendIcon.pixmap(trendGlyph, 14, trend, devicePixelRatioF()));
    painter.setFont(texts.captionFont);
    painter.setPen(t.muted);
    painter.drawText(QRectF(left + 19, top + 56, textWidth - 19, 18),
                     Qt::AlignLeft | Qt::AlignVCenter, texts.caption);
}

// m_texts is both the cache and its key: width, base font and spec are compared before any
// measuring is done.
const KpiCard::Texts& KpiCard::laidOutTexts(double textWidth) {
    const QFont base = font();
    if (m_texts.width == textWidth && m_texts.base == base && m_texts.spec == m_spec) {
        return m_texts;
    }
    m_texts.width = textWidth;
    m_texts.base = base;
    m_texts.spec = m_spec;
    m_texts.titleFont = base;
    m_texts.titleFont.setPixelSize(13);
    m_texts.titleFont.setWeight(QFont::Medium);
    m_texts.title =
        QFontMetricsF(m_texts.titleFont).elidedText(m_spec.title, Qt::ElideRight, textWidth);
    m_texts.valueFont = base;
    m_texts.valueFont.setWeight(QFont::Bold);
    // valuePixelSize measures against the widget's own width, not textWidth; both follow from the
    // same card width.
    m_texts.valueFont.setPixelSize(int(valuePixelSize()));
    m_texts.captionFont = base;
    m_texts.captionFont.setPixelSize(12);
    m_texts.caption = QFontMetricsF(m_texts.captionFont)
                          .elidedText(m_spec.caption, Qt::ElideRight, textWidth - 19);
    return m_texts;
}

void KpiCard::mouseReleaseEvent(QMouseEvent* event) {
    // Fires only for linked cards, on a left-button release inside the card, so pressing and then
    // dragging off does nothing.
    if (m_linked && event->button() == Qt::LeftButton && rect().contains(event->pos())) {
        emit activated(m_spec.link);
    }
    QWidget::mouseReleaseEvent(event);
}

QuickActionTile::QuickActionTile(const QuickAction& action, QWidget* parent)
    : QAbstractButton(parent), m_action(action) {
    // The name follows the action's route, e.g. "dashboard-action-" plus the route.
    setObjectName(QStringLiteral("dashboard-action-") + action.route);
    setText(action.label);
    setCursor(Qt::PointingHandCursor);
}

void QuickActionTile::setEmphasised(bool emphasised) {
    // Repaints only on an actual change; refresh calls this for every tile.
    if (emphasised != m_emphasised) {
        m_emphasised = emphasised;
        update();
    }
}

void QuickActionTile::paintEvent(QPaintEvent*) {
    const ThemeTokens& t = activeTokens();
    QPainter painter(this);
    const QRectF tile = QRectF(rect().marginsRemoved(kShadowRoom)).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath path = FluentTokens::shape(tile, 14);
    const QColor primary = t.scheme.primary;
    const QColor ink = m_emphasised ? t.scheme.onPrimary : t.ink;
    const QColor fill = m_emphasised ? primary : t.surface;
    // An emphasised tile has no outline, marked by an invalid colour.
    const QColor outline = m_emphasised ? QColor() : withOpacity(t.scheme.outlineVariant, 0.5);
    m_layer.paint(painter, size(), {m_emphasised, t.dark, fill, outline}, [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        m_shadows.paintShape(p, tile, 14,
                             m_emphasised
                                 ? ShadowSet{{withOpacity(primary, 0.28), QPointF(0, 3), 10}}
                                 : AppPalette::shadow(t.dark));
        paintPanel(p, path, fill, outline);
    });
    painter.setRenderHint(QPainter::Antialiasing);
    // The pressed overlay is drawn on top of the cached layer on each paint, so pressing leaves
    // the layer's key unchanged.
    if (isDown()) {
        painter.fillPath(path, withOpacity(ink, 0.08));
    }
    QFont label = font();
    label.setPixelSize(14);
    label.setWeight(QFont::DemiBold);
    const QFontMetricsF metrics(label);
    const double glyph = 20;
    // The label's room is the tile less 24 px of padding, the 20 px icon and an 8 px gap.
    const double room = tile.width() - 24 - glyph - 8;
    const QString text = metrics.elidedText(m_action.label, Qt::ElideRight, room);
    const double textWidth = metrics.horizontalAdvance(text);
    // Icon, gap and text are centred as one group, e.g. a 200 px tile with 100 px of text starts
    // 36 px in.
    const double start = tile.left() + (tile.width() - glyph - 8 - textWidth) / 2;
    painter.drawPixmap(QPointF(start, tile.center().y() - glyph / 2),
                       m_icon.pixmap(fluentIcon(m_action.icon), int(glyph),
                                     m_emphasised ? ink : primary, devicePixelRatioF()));
    painter.setFont(label);
    painter.setPen(ink);
    painter.drawText(QRectF(start + glyph + 8, tile.top(), textWidth + 2, tile.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text);
}

// The period chip: a calendar icon, the period's label and a small chevron.
class DashboardView::PeriodChip : public QAbstractButton {
public:
    explicit PeriodChip(QWidget* parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("dashboard-period-chip"));
        setCursor(Qt::PointingHandCursor);
        QFont chip = font();
        chip.setPixelSize(14);
        chip.setWeight(QFont::DemiBold);
        setFont(chip);
    }
    QSize sizeHint() const override {
        // Text width plus 16 padding, the 18 px calendar, an 8 gap, 8 before the chevron, the 14
        // px chevron and 16 padding; 42 px high.
        return {int(fontMetrics().horizontalAdvance(text())) + 16 + 18 + 8 + 8 + 14 + 16, 42};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const ThemeTokens& t = activeTokens();
        QPainter painter(this);
        // Hovering raises the outline to full opacity and switches to the hover fill; both are
        // part of the layer's key.
        const QColor outline = withOpacity(t.scheme.outlineVariant, underMouse() ? 1.0 : 0.7);
        const QColor fill = underMouse() ? t.hover : t.surface;
        m_layer.paint(painter, size(), {outline, fill}, [&](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
            // A radius of half the height makes the chip a pill.
            const double r = box.height() / 2;
            p.setPen(QPen(outline, 1));
            p.setBrush(fill);
            p.drawRoundedRect(box, r, r);
        });
        painter.setRenderHint(QPainter::Antialiasing);
        // The calendar icon goes through iconAccent so a dark or bluish primary stays legible on
        // the dark theme.
        const QColor primary = iconAccent(t.scheme.primary, t);
        painter.drawPixmap(QPointF(16, (height() - 18) / 2.0),
                           m_calendar.pixmap(fluentIcon(QStringLiteral("CalendarLtr20Regular")), 18,
                                             primary, devicePixelRatioF()));
        painter.setPen(t.ink);
        // The label runs from 42 px to 30 px before the right edge; those 30 px hold the chevron
        // and its padding.
        painter.drawText(QRectF(16 + 18 + 8, 0, width() - 16 - 18 - 8 - 30, height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text());
        painter.drawPixmap(QPointF(width() - 16 - 14, (height() - 14) / 2.0),
                           m_chevron.pixmap(fluentIcon(QStringLiteral("ChevronDown16Regular")), 14,
                                            t.muted, devicePixelRatioF()));
    }

private:
    LayerCache m_layer;
    KeptIcon m_calendar;
    KeptIcon m_chevron;
};

// "Projecção pendente" and "Projecção paga": a heading with its pill, four rows and the total.
class DashboardView::ProjectionCard : public QWidget {
public:
    // The paid card's pill reads "Liquidado", the pending one's "Em aberto".
    ProjectionCard(bool paid, QWidget* parent) : QWidget(parent) {
        // Five rows under the heading: the first four each have a fixed-width label, a share bar
        // and an amount; the fifth is the total.
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(16);
        auto* heading = new QHBoxLayout();
        heading->setSpacing(12);
        m_tile = new IconTile(40, 12, this);
        heading->addWidget(m_tile);
        m_title = kitLabel(QString(), 16, 700, activeTokens().ink, Qt::AlignLeft | Qt::AlignVCenter,
                           std::nullopt, this);
        heading->addWidget(m_title, 1);
        m_pill = new StatusPill(paid ? QStringLiteral("Liquidado") : QStringLiteral("Em aberto"),
                                activeTokens().status.success, this);
        m_pill->setObjectName(QStringLiteral("dashboard-projection-pill"));
        heading->addWidget(m_pill);
        column->addLayout(heading);
        for (int i = 0; i < 5; ++i) {
            auto* row = new QHBoxLayout();
            row->setSpacing(12);
            auto* label = new ElidedLabel(QString(), 1, this);
            label->setObjectName(QStringLiteral("dashboard-projection-label"));
            QFont font = label->font();
            font.setPixelSize(13);
            label->setFont(font);
            auto* bar = new ShareBar(7, 0.10, this);
            bar->setObjectName(QStringLiteral("dashboard-projection-bar"));
            QLabel* amount = kitLabel(QString(), 13, 700, activeTokens().status.success,
                                      Qt::AlignRight | Qt::AlignVCenter, std::nullopt, this);
            amount->setObjectName(QStringLiteral("dashboard-projection-amount"));
            amount->setWordWrap(false);
            // Breakdown rows fix the label at 150 px and give the bar the stretch; the total row
            // hides its bar and lets the label stretch instead.
            if (i < 4) {
                label->setFixedWidth(150);
                amount->setMinimumWidth(118);
                row->addWidget(label);
                row->addWidget(bar, 1, Qt::AlignVCenter);
            } else {
                bar->hide();
                row->addWidget(label, 1);
            }
            row->addWidget(amount);
            column->addLayout(row);
            m_rows.append({label, bar, amount});
        }
        // The stretch keeps the rows at the top when the card is laid out taller than its content.
        column->addStretch(1);
    }

    void setSpec(const ProjectionSpec& spec, const QColor& accent) {
        // Paid or pending is read from the title itself: a case-sensitive search for "paga".
        const bool paid = spec.title.contains(QStringLiteral("paga"));
        m_title->setText(spec.title);
        m_pill->setColor(accent);
        const IconGlyph glyph = fluentIcon(paid ? QStringLiteral("CheckmarkCircle24Regular")
                                                : QStringLiteral("DataTrending24Regular"));
        // Paid cards show the accent glyph on a tinted tile; pending cards show a white glyph on a
        // solid accent tile.
        if (paid) {
            m_tile->setLook(glyph, dashboardTint(accent), accent);
        } else {
            m_tile->setLook(glyph, accent, Qt::white);
        }
        // Spec rows beyond the five are ignored; if there are fewer, the remaining rows keep their
        // earlier text.
        for (qsizetype i = 0; i < m_rows.size() && i < spec.rows.size(); ++i) {
            const ProjectionRow& row = spec.rows[i];
            m_rows[i].label->setText(row.label);
            m_rows[i].bar->setShare(row.share, accent);
            m_rows[i].amount->setText(row.amount);
            setLabelColor(m_rows[i].amount, accent);
        }
    }

private:
    struct Row {
        ElidedLabel* label;
        ShareBar* bar;
        QLabel* amount;
    };
    IconTile* m_tile;
    QLabel* m_title;
    StatusPill* m_pill;
    QList<Row> m_rows;
};

// Builds every child once; refresh() fills them in and relayout() positions them.
DashboardView::DashboardView(WorkspaceSession& session, Json metrics, DashboardPeriod period,
                             std::function<void(DashboardPeriod)> onPeriod,
                             std::function<bool(const QString&)> canAccess,
                             std::function<void(const QString&)> select, QWidget* parent)
    : QWidget(parent), m_session(&session), m_metrics(std::move(metrics)),
      m_period(std::move(period)), m_onPeriod(std::move(onPeriod)),
      m_canAccess(std::move(canAccess)), m_select(std::move(select)) {
    setObjectName(QStringLiteral("dashboard"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("dashboard-scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content widget is not resized by the scroll area; relayout sets its fixed size.
    m_scroll->setWidgetResizable(false);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_content = new QWidget();
    m_content->setObjectName(QStringLiteral("dashboard-content"));
    m_content->setAttribute(Qt::WA_TranslucentBackground);
    m_scroll->setWidget(m_content);
    m_scroll->viewport()->setAutoFillBackground(false);
    // Watching the viewport lets the layout follow the width it actually has, which shrinks when
    // the vertical scroll bar appears.
    m_scroll->viewport()->installEventFilter(this);
    outer->addWidget(m_scroll);

    const ThemeTokens& t = activeTokens();
    m_header = new QWidget(m_content);
    auto* lines = new QVBoxLayout(m_header);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(6);
    m_greeting = kitLabel(QString(), 15, 600, t.muted, Qt::AlignLeft | Qt::AlignVCenter,
                          std::nullopt, m_header);
    m_greeting->setObjectName(QStringLiteral("dashboard-greeting"));
    m_greeting->setWordWrap(false);
    // The wave comes from the icon font the program ships: drawn from the system's fonts, it is an
    // empty box wherever no emoji font is installed.
    m_wave = kitLabel(fluentIcon(QStringLiteral("HandWave20Filled")).text(), 18, 400, t.accentText,
                      Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, m_header);
    m_wave->setObjectName(QStringLiteral("dashboard-greeting-wave"));
    m_wave->setWordWrap(false);
    m_wave->setFont(IconFonts::font(IconFont::Filled, 18));
    // Screen readers get this name instead of the icon font's private glyph.
    m_wave->setAccessibleName(QStringLiteral("\U0001F44B"));
    auto* greetingRow = new QHBoxLayout;
    greetingRow->setContentsMargins(0, 0, 0, 0);
    greetingRow->setSpacing(6);
    greetingRow->addWidget(m_greeting, 0, Qt::AlignVCenter);
    greetingRow->addWidget(m_wave, 0, Qt::AlignVCenter);
    greetingRow->addStretch(1);
    m_title = kitLabel(QStringLiteral("Aqui está o resumo da sua carteira"), 34, 700, t.ink,
                       Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, m_header);
    m_title->setObjectName(QStringLiteral("dashboard-title"));
    m_title->setWordWrap(true);
    m_lead = kitLabel(QStringLiteral("Acompanhe os principais indicadores e mantenha o seu "
                                     "negócio em crescimento."),
                      14, 400, t.muted, Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, m_header);
    m_lead->setObjectName(QStringLiteral("dashboard-lead"));
    m_lead->setWordWrap(true);
    lines->addLayout(greetingRow);
    lines->addWidget(m_title);
    lines->addWidget(m_lead);
    m_chip = new PeriodChip(m_content);
    // Calls the member pickDashboardPeriod, which ignores clicks while a picker is already open.
    connect(m_chip, &QAbstractButton::clicked, this, [this] { pickDashboardPeriod(); });

    // Nine cards, paired by index with the specs that kpiCards returns in refresh.
    for (int i = 0; i < 9; ++i) {
        auto* card = new KpiCard(m_content);
        // Routes are forwarded only when a select callback was given.
        connect(card, &KpiCard::activated, this, [this](const QString& route) {
            if (m_select) {
                m_select(route);
            }
        });
        m_cards.append(card);
    }
    for (int i = 0; i < 2; ++i) {
        // Created without a parent and handed to dashboardSurface with m_content; the returned
        // surface is what gets named, shown and laid out. Card 1 is the paid one.
        auto* card = new ProjectionCard(i == 1, nullptr);
        m_projections.append(card);
        m_projectionSurfaces.append(dashboardSurface(card, m_content));
    }
    m_projectionSurfaces[0]->setObjectName(QStringLiteral("dashboard-projection-pending"));
    m_projectionSurfaces[1]->setObjectName(QStringLiteral("dashboard-projection-paid"));
    for (const QuickAction& action : quickActions()) {
        auto* tile = new QuickActionTile(action, m_content);
        // The route is captured by value, so the lambda does not depend on the loop's action.
        connect(tile, &QAbstractButton::clicked, this, [this, route = action.route] {
            if (m_select) {
                m_select(route);
            }
        });
        m_actions.append(tile);
    }

    m_ageing = new RiskPanel();
    m_lists = {new ActivityListPanel(QStringLiteral("Reembolsos recentes"),
                                     fluentIcon(QStringLiteral("ArrowDownLeft24Regular")), false,
                                     QStringLiteral("Ainda não há reembolsos registados.")),
               new ActivityListPanel(QStringLiteral("Desembolsos recentes"),
                                     fluentIcon(QStringLiteral("ArrowUpRight24Regular")), false,
                                     QStringLiteral("Ainda não há créditos desembolsados.")),
               new ActivityListPanel(QStringLiteral("Actividade recente"),
                                     fluentIcon(QStringLiteral("History24Regular")), true,
                                     QStringLiteral("Sem actividade registada."))};
    m_lists[0]->setObjectName(QStringLiteral("dashboard-recent-repayments"));
    m_lists[1]->setObjectName(QStringLiteral("dashboard-recent-disbursements"));
    m_lists[2]->setObjectName(QStringLiteral("dashboard-recent-activity"));
    m_distributions = {new DistributionPanel(QStringLiteral("Distribuição dos créditos"),
                                             fluentIcon(QStringLiteral("DataPie24Regular"))),
                       new DistributionPanel(QStringLiteral("Distribuição dos clientes"),
                                             fluentIcon(QStringLiteral("PeopleTeam24Regular")))};
    m_distributions[0]->setObjectName(QStringLiteral("dashboard-loan-distribution"));
    m_distributions[1]->setObjectName(QStringLiteral("dashboard-client-distribution"));
    // This order must match panelRights(), since refresh pairs m_panels with those rights by
    // index.
    for (QWidget* panel : QList<QWidget*>{m_ageing, m_lists[0], m_lists[1], m_lists[2],
                                          m_distributions[0], m_distributions[1]}) {
        m_panels.append(dashboardSurface(panel, m_content));
    }
    m_disbursementChart = new ChartPanel(QStringLiteral("Desembolsos e cobranças"),
                                         QStringLiteral("Desembolsado"), QStringLiteral("Cobrado"));
    m_disbursementChart->setObjectName(QStringLiteral("dashboard-disbursement-chart"));
    m_requestsChart =
        new ChartPanel(QStringLiteral("Pedidos de crédito"), QStringLiteral("Pedidos criados"),
                       QStringLiteral("Referência"));
    m_requestsChart->setObjectName(QStringLiteral("dashboard-requests-chart"));
    m_charts = {dashboardSurface(m_disbursementChart, m_content),
                dashboardSurface(m_requestsChart, m_content)};

    // Colours of the theme follow it; nothing else is rebuilt.
    connect(&currentTheme(), &Notifier::changed, this, [this] { refresh(); });
    // The first refresh fills every child and lays the page out.
    refresh();
}

// Replaces the metrics and period, then rebuilds everything that depends on them.
void DashboardView::setData(Json metrics, DashboardPeriod period) {
    m_metrics = std::move(metrics);
    m_period = std::move(period);
    refresh();
}

// Refreshes only when some right or link answers differently than at the last refresh.
void DashboardView::followAccess() {
    if (accessFlags() != m_access) {
        refresh();
    }
}

// A flat list in a fixed order: card rights and links, quick-action routes, panel rights, then the
// four section rights. Comparing two lists detects any change; empty metrics are used only to
// enumerate the cards.
QList<bool> DashboardView::accessFlags() const {
    QList<bool> flags;
    for (const KpiCardSpec& card : kpiCards(DashboardMetrics(Json::object()))) {
        flags << allows(card.right) << allows(card.link);
    }
    for (const QuickAction& action : quickActions()) {
        flags << allows(action.route);
    }
    for (const QString& right : panelRights()) {
        flags << allows(right);
    }
    for (const char* right : {"home:projection", "home:quick-actions", "home:disbursement-chart",
                              "home:requests-chart"}) {
        flags << allows(QLatin1String(right));
    }
    return flags;
}

bool DashboardView::allows(const QString& key) const {
    // With no callback, every key is denied.
    return m_canAccess && m_canAccess(key);
}

QColor DashboardView::accentColor(DashboardAccent accent) const {
    const ColorScheme& s = activeTokens().scheme;
    switch (accent) {
    case DashboardAccent::primary:
        return s.primary;
    case DashboardAccent::error:
        return s.error;
    case DashboardAccent::amber:
        return activeTokens().status.warningStrong;
    case DashboardAccent::secondary:
        return s.secondary;
    case DashboardAccent::tertiary:
        // Schemes without a valid tertiary fall back to secondary.
        return s.tertiary.isValid() ? s.tertiary : s.secondary;
    case DashboardAccent::green:
        return activeTokens().status.success;
    }
    // Reached only for values outside the listed enumerators.
    return s.primary;
}

// The quick actions whose own route is allowed, whether or not the quick-actions section itself
// is.
QList<QuickAction> DashboardView::dashboardShortcuts() const {
    QList<QuickAction> allowed;
    for (const QuickAction& action : quickActions()) {
        if (allows(action.route)) {
            allowed.append(action);
        }
    }
    return allowed;
}

void DashboardView::refresh() {
    const ThemeTokens& t = activeTokens();
    // Recorded first, so followAccess compares against the flags this refresh applies.
    m_access = accessFlags();
    const DashboardMetrics metrics(m_metrics);
    const std::optional<Json>& profile = m_session->profile();
    m_greeting->setText(
        dashboardGreetingWords(Clock::now(), profile ? readText(*profile, "name") : QString()));
    m_chip->setText(dashboardPeriodLabel(m_period));

    const QList<KpiCardSpec> specs = kpiCards(metrics);
    for (qsizetype i = 0; i < specs.size(); ++i) {
        KpiCard* card = m_cards[i];
        card->setProperty("accent", accentColor(specs[i].accent));
        // A card is clickable only when its link is non-empty and allowed; the card's own
        // visibility follows its right.
        card->setSpec(specs[i], !specs[i].link.isEmpty() && allows(specs[i].link));
        card->setVisible(allows(specs[i].right));
        card->update();
    }
    const bool projections = allows(QStringLiteral("home:projection"));
    const ProjectionSpec pending = pendingProjection(metrics);
    const ProjectionSpec paid = paidProjection(metrics);
    m_projections[0]->setSpec(pending, accentColor(pending.accent));
    m_projections[1]->setSpec(paid, accentColor(paid.accent));
    for (FluentSurface* surface : m_projectionSurfaces) {
        surface->setVisible(projections);
    }

    const bool quick = allows(QStringLiteral("home:quick-actions"));
    // Only the first visible tile is emphasised, e.g. with A hidden and B and C shown, B is
    // emphasised and `first` turns false after it.
    bool first = true;
    for (QuickActionTile* tile : m_actions) {
        const bool shown = quick && allows(tile->action().route);
        tile->setVisible(shown);
        tile->setEmphasised(shown && first);
        first = first && !shown;
    }

    m_ageing->setBands(metrics.ageingBands());
    m_lists[0]->setEntries(metrics.entries("recent_repayments", true),
                           activeTokens().status.success);
    m_lists[1]->setEntries(metrics.entries("recent_disbursements", true), t.scheme.primary);
    m_lists[2]->setEntries(metrics.entries("recent_activity", false),
                           activeTokens().status.neutral);
    m_distributions[0]->setEntries(metrics.distribution("loan_distribution"));
    m_distributions[1]->setEntries(metrics.distribution("client_distribution"));
    for (qsizetype i = 0; i < m_panels.size(); ++i) {
        // The panel at index i is shown only if panelRights()[i] is allowed.
        m_panels[i]->setVisible(allows(panelRights()[i]));
    }

    const QList<Json> points = metrics.trends();
    const QStringList labels = trendLabels(points);
    // Converts a trend series of integers into doubles for the charts.
    const auto series = [&points](std::string_view key) {
        QList<double> values;
        for (const qint64 value : trendSeries(points, key)) {
            values.append(double(value));
        }
        return values;
    };
    m_disbursementChart->setData(
        interleaveSeries(series("disbursed_cents"), series("collected_cents")), labels,
        t.scheme.error, t.scheme.secondary);
    const QList<double> requests = series("requests");
    // The requests chart is paired with a zero series of the same length.
    m_requestsChart->setData(interleaveSeries(requests, QList<double>(requests.size(), 0.0)),
                             labels, t.scheme.secondary, t.scheme.error);
    m_charts[0]->setVisible(allows(QStringLiteral("home:disbursement-chart")));
    m_charts[1]->setVisible(allows(QStringLiteral("home:requests-chart")));

    // Forgets the last width, so relayout does not return early after a data or theme change.
    m_laidOutWidth = -1;
    relayout();
    update();
}

void DashboardView::relayout() {
    const int available = m_scroll->viewport()->width();
    // Returns early when the viewport has no width yet or this width is already laid out.
    if (available <= 0 || available == m_laidOutWidth) {
        return;
    }
    m_laidOutWidth = available;
    // The blocks keep clear of the edges by the room their shadows take.
    // The breakpoints are those of the whole width.
    const int inset = 6;
    // The usable width is six pixels in from each side, e.g. 1000 gives 988.
    const int w = available - 2 * inset;
    const int bp = available;
    int y = 4;

    // Header: the three lines on the left, the chip on the right (below them when narrow).
    QFont title = m_title->font();
    // The title shrinks from 34 to 26 px below 540; the header layout is invalidated only when the
    // font actually changed, so heightForWidth measures the new size.
    title.setPixelSize(bp >= 540 ? 34 : 26);
    if (title != m_title->font()) {
        m_title->setFont(title);
        m_header->layout()->invalidate();
    }
    const QSize chip = m_chip->sizeHint();
    const bool chipBeside = bp >= 540;
    // Beside the text, the chip takes its hint width plus a 16 px gap.
    const int textWidth = chipBeside ? w - chip.width() - 16 : w;
    const int headerHeight = m_header->layout()->heightForWidth(textWidth);
    m_header->setGeometry(inset, y, textWidth, headerHeight);
    if (chipBeside) {
        m_chip->setGeometry(inset + w - chip.width(), y + 4, chip.width(), chip.height());
        // The next section starts below whichever is taller: the header text or the chip, which
        // sits 4 px lower.
        y += std::max(headerHeight, chip.height() + 4);
    } else {
        y += headerHeight + 12;
        m_chip->setGeometry(inset, y, std::min(chip.width(), w), chip.height());
        y += chip.height();
    }

    // The painted cards keep room for their shadows; the grid's gaps are between the cards.
    const int roomX = kShadowRoom.left() + kShadowRoom.right();
    const int roomY = kShadowRoom.top() + kShadowRoom.bottom();
    const auto shown = [](const auto& widgets) {
        QList<QWidget*> visible;
        for (QWidget* widget : widgets) {
            // isHidden reads the widget's own flag, so it works even before the view is shown,
            // when isVisible would be false.
            if (!widget->isHidden()) {
                visible.append(widget);
            }
        }
        return visible;
    };
    const auto section = [&](const QList<QWidget*>& widgets, int columns, int height, int gap,
                             int roomW, int roomH) {
        if (widgets.isEmpty()) {
            return;
        }
        // Steps back by half the shadow height so the visible card edge lands kSectionGap lower.
        // The grid is widened by the shadow room and its gap narrowed by the same amount: for KPI
        // cards, a room of 8 and a gap of 18 give cells 10 apart whose visible edges stand 18
        // apart.
        y += kSectionGap - roomH / 2;
        y = placeGrid(widgets, columns, inset - roomW / 2, y, w + roomW, height + roomH,
                      gap - roomW);
    };
    // KPI cells are 124 + 8 = 132 px high, shadow included.
    section(shown(m_cards), kpiColumns(bp), 124, kGap, roomX, roomY);
    const QList<QWidget*> projections = shown(m_projectionSurfaces);
    // Surfaces take more shadow room than painted cards, mostly below.
    const QMargins surfaceRoom(6, 4, 6, 10);
    const int surfaceX = surfaceRoom.left() + surfaceRoom.right();
    const int surfaceY = surfaceRoom.top() + surfaceRoom.bottom();
    section(projections, projectionsSideBySide(bp) ? 2 : 1, 300, kGap, surfaceX, surfaceY);
    const QList<QWidget*> actions = shown(m_actions);
    section(actions, quickActionColumns(bp, int(actions.size())), 58, 12, roomX, roomY);
    section(shown(m_panels), panelColumns(bp), 360, kGap, surfaceX, surfaceY);
    for (FluentSurface* chart : m_charts) {
        if (!chart->isHidden()) {
            // Each chart gets its own row; subtracting surfaceY cancels the room that section adds
            // back, so the cell equals the chart's height hint.
            section({chart}, 1, chart->sizeHint().height() - surfaceY, kGap, surfaceX, surfaceY);
        }
    }
    // The content widget takes the full viewport width, and its height includes a trailing section
    // gap.
    m_content->setFixedSize(available, y + kSectionGap);
}

// Fills the view with the page background colour wherever it is shown.
void DashboardView::paintEvent(QPaintEvent*) {
    // The page colour behind the cards, wherever the screen is shown.
    QPainter(this).fillRect(rect(), activeTokens().bg);
}

void DashboardView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // relayout's width check keeps this and the viewport filter from laying the page out twice for
    // one width.
    relayout();
}

bool DashboardView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize) {
        relayout();
    }
    return QWidget::eventFilter(watched, event);
}

void DashboardView::pickDashboardPeriod() {
    // Only one picker is open at a time; m_picking is cleared when it closes.
    if (m_picking) {
        return;
    }
    m_picking = true;
    // The coroutine holds a QPointer so it can notice the view being destroyed while the dialog is
    // open; the current period is taken by value.
    const auto pick = [](QPointer<DashboardView> self, DashboardPeriod current) -> QCoro::Task<> {
        const std::optional<DashboardPeriod> picked =
            co_await ::pickDashboardPeriod(DialogContext(self.data()), current, Clock::today());
        // Once the view is gone, nothing is touched.
        if (!self) {
            co_return;
        }
        self->m_picking = false;
        // The same period again asks for nothing.
        if (picked && *picked != self->m_period && self->m_onPeriod) {
            self->m_onPeriod(*picked);
        }
    };
    // The task runs detached, under the label "dashboard period".
    detached(pick(QPointer<DashboardView>(this), m_period), QStringLiteral("dashboard period"));
}
