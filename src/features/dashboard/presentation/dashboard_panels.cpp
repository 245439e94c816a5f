/*
 * Builds the dashboard's shared panel pieces and its two list panels. PanelHeader pairs an
 * IconTile with a title and a subtitle, and PanelEmpty shows a faded glyph over a message.
 * RiskPanel and ActivityListPanel each put a header over a QStackedWidget from panelBody: page 0
 * is the empty state and page 1 a scroll area around a list. Each setBands or setEntries call
 * rebuilds that list from scratch: clearRows drops the old rows, new FixedRow blocks are added, a
 * stretch closes the list, and the page is chosen by whether the input was empty. The query
 * methods read the shown state back through the stack and the rows' object names.
 */
#include "features/dashboard/presentation/dashboard_panels.h"

#include "theme/app_theme.h"
#include "theme/design_tokens.h"
#include "theme/fluent_design.h"
#include "core/domain/figures.h"
#include "kit/elided_label.h"
#include "kit/kit_text.h"
#include "kit/status_pill.h"
#include "kit/transparent_scroll.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Critical, and any value the switch does not name, falls through to the scheme's error colour.
QColor severityColor(AgeingSeverity severity) {
    switch (severity) {
    case AgeingSeverity::healthy:
        return activeTokens().status.success;
    case AgeingSeverity::watch:
        return activeTokens().status.caution;
    case AgeingSeverity::warning:
        return activeTokens().status.warning;
    case AgeingSeverity::critical:
        break;
    }
    return activeTokens().scheme.error;
}

// A thin line under a row, indented from the left.
class RowSeparator : public QWidget {
public:
    // A height of 1 makes the widget exactly the line it paints.
    RowSeparator(int indent, QWidget* parent) : QWidget(parent), m_indent(indent) {
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The line runs from the indent to the right edge, so an indent of 45 on a 300 wide row
        // gives a 255 pixel line.
        painter.fillRect(QRect(m_indent, 0, width() - m_indent, 1),
                         withOpacity(activeTokens().scheme.outlineVariant, 0.7));
    }

private:
    int m_indent;
};

// A stretch or spacer item has no widget, and deleting the null pointer it returns does nothing,
// so the loop removes every kind of item.
void clearRows(QVBoxLayout* rows) {
    while (QLayoutItem* item = rows->takeAt(0)) {
        // Gone at once, so the panel's children are the rows it shows.
        delete item->widget();
        delete item;
    }
}

// The body of a panel: its empty state or its scrolling list.
QStackedWidget* panelBody(PanelEmpty* empty, QWidget* list, QWidget* parent) {
    auto* body = new QStackedWidget(parent);
    // Page order is relied on elsewhere: index 0 is the empty state and index 1 the scroll area,
    // as showsEmpty and both setCurrentIndex calls assume; adding the parentless PanelEmpty here
    // also gives it the stack as parent.
    body->addWidget(empty);
    QScrollArea* scroll = transparentScroll(list, body);
    body->addWidget(scroll);
    return body;
}

} // namespace

FluentSurface* dashboardSurface(QWidget* content, QWidget* parent) {
    auto* surface = new FluentSurface(content, 20, parent);
    surface->setHoverLift(true);
    return surface;
}

QColor dashboardTint(const QColor& color) {
    return withOpacity(color, activeTokens().dark ? 0.20 : 0.11);
}

FixedRow::FixedRow(int height, QWidget* parent) : QWidget(parent) {
    setFixedHeight(height);
}

const QPixmap& KeptIcon::pixmap(const IconGlyph& glyph, int size, const QColor& color,
                                qreal ratio) {
    // On the first call m_pixmap is null, so the pixmap is drawn whatever the initial -1 size and
    // 0 ratio are; after that, any differing input redraws it.
    if (m_pixmap.isNull() || glyph != m_glyph || size != m_size || color != m_color ||
        ratio != m_ratio) {
        m_glyph = glyph;
        m_size = size;
        m_color = color;
        m_ratio = ratio;
        m_pixmap = iconPixmap(glyph, size, color, ratio);
    }
    // The reference is to the member, so its contents change when a later call with other inputs
    // redraws it.
    return m_pixmap;
}

IconTile::IconTile(int size, double radius, QWidget* parent) : QWidget(parent), m_radius(radius) {
    setFixedSize(size, size);
}

void IconTile::setLook(IconGlyph glyph, QColor fill, QColor ink) {
    m_glyph = glyph;
    m_fill = fill;
    m_ink = ink;
    update();
}

void IconTile::setLetter(const QString& letter) {
    m_letter = letter;
    update();
}

void IconTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A letter is text, drawn on the screen itself; the tile and its glyph are kept.
    const bool lettered = !m_letter.isEmpty();
    const qreal ratio = devicePixelRatioF();
    // The key lists everything the layer's drawing reads: fill, radius, whether a letter
    // suppresses the glyph, ink, the glyph's code point and font, and the pixel ratio. The
    // letter's own text is not in it.
    const QVariantList key{
        m_fill, m_radius, lettered, m_ink, uint(m_glyph.codePoint), int(m_glyph.font), ratio};
    m_layer.paint(painter, size(), key, [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_fill);
        const QRectF box(rect());
        // A radius of half the width or more gives a circle: the 34 wide avatar with radius 17 and
        // the 9 wide dot with 4.5 are round, while the 40 wide header tile with radius 12 gets the
        // rounded shape.
        if (m_radius * 2 >= width()) {
            p.drawEllipse(box);
        } else {
            p.drawPath(FluentTokens::shape(box, m_radius));
        }
        if (!lettered) {
            // The glyph takes half the tile and is centred: a 40 tile gets a 20 pixel glyph at 10,
            // 10.
            const int glyph = width() / 2;
            p.drawPixmap((width() - glyph) / 2, (height() - glyph) / 2,
                         iconPixmap(m_glyph, glyph, m_ink, ratio));
        }
    });
    if (lettered) {
        painter.setRenderHint(QPainter::Antialiasing);
        QFont font = this->font();
        // The letter is two fifths of the width in integer division: a 34 avatar gives 68 / 5, so
        // 13 pixel text.
        font.setPixelSize(width() * 2 / 5);
        font.setWeight(QFont::Bold);
        painter.setFont(font);
        painter.setPen(m_ink);
        painter.drawText(QRectF(rect()), Qt::AlignCenter, m_letter);
    }
}

ShareBar::ShareBar(int height, double trackOpacity, QWidget* parent)
    : QWidget(parent), m_trackOpacity(trackOpacity) {
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ShareBar::setShare(double share, QColor color) {
    // Shares outside 0 to 1 are clamped, so an overshoot such as 1.02 fills the bar exactly and a
    // negative share draws only the track.
    m_share = std::clamp(share, 0.0, 1.0);
    m_color = color;
    update();
}

void ShareBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double r = height() / 2.0;
    painter.setBrush(withOpacity(m_color, m_trackOpacity));
    painter.drawRoundedRect(QRectF(rect()), r, r);
    if (m_share > 0) {
        painter.setBrush(m_color);
        // The fill is never narrower than the bar is high, so a tiny share still shows as a round
        // dot: at height 5 and width 200, a share of 0.01 gives 2 pixels, which is raised to 5.
        painter.drawRoundedRect(
            QRectF(0, 0, std::max(width() * m_share, double(height())), height()), r, r);
    }
}

PanelHeader::PanelHeader(IconGlyph icon, const QString& title, QWidget* parent)
    : QWidget(parent), m_icon(icon) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_tile = new IconTile(40, 12, this);
    row->addWidget(m_tile, 0, Qt::AlignVCenter);
    auto* lines = new QVBoxLayout();
    lines->setSpacing(2);
    m_title = new ElidedLabel(title, 1, this);
    m_title->setObjectName(QStringLiteral("dashboard-panel-title"));
    QFont bold = m_title->font();
    bold.setPixelSize(15);
    bold.setWeight(QFont::DemiBold);
    m_title->setFont(bold);
    m_subtitle = new ElidedLabel(QString(), 1, this);
    m_subtitle->setObjectName(QStringLiteral("dashboard-panel-subtitle"));
    QFont small = m_subtitle->font();
    small.setPixelSize(12);
    m_subtitle->setFont(small);
    m_subtitle->setColor(activeTokens().muted);
    lines->addWidget(m_title);
    lines->addWidget(m_subtitle);
    row->addLayout(lines, 1);
}

void PanelHeader::setSubtitle(const QString& subtitle) {
    m_subtitle->setText(subtitle);
}

// The tile is tinted from the colour and its glyph inked with it. The subtitle colour is read
// again from the current tokens on each call, so calling this after a theme switch restyles both.
void PanelHeader::setColor(const QColor& color) {
    m_tile->setLook(m_icon, dashboardTint(color), color);
    m_subtitle->setColor(activeTokens().muted);
}

QString PanelHeader::title() const {
    return m_title->text();
}

QString PanelHeader::subtitle() const {
    return m_subtitle->text();
}

PanelEmpty::PanelEmpty(IconGlyph icon, const QString& message, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addStretch(1);
    auto* glyph = new QLabel(this);
    glyph->setAlignment(Qt::AlignCenter);
    // The glyph is drawn once, at construction, at the pixel ratio the widget has at that moment.
    glyph->setPixmap(
        iconPixmap(icon, 32, withOpacity(activeTokens().muted, 0.5), devicePixelRatioF()));
    column->addWidget(glyph);
    m_message = kitLabel(message, 13, 400, activeTokens().muted, Qt::AlignCenter);
    m_message->setObjectName(QStringLiteral("dashboard-panel-empty"));
    m_message->setWordWrap(true);
    column->addWidget(m_message);
    column->addStretch(1);
}

QString PanelEmpty::message() const {
    return m_message->text();
}

RiskPanel::RiskPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("dashboard-ageing"));
    const IconGlyph icon = fluentIcon(QStringLiteral("ShieldError24Regular"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    m_header = new PanelHeader(icon, QStringLiteral("Carteira de clientes em risco"), this);
    column->addWidget(m_header);
    // This widget and the list below start without a parent; panelBody places them in the stack
    // and the scroll area.
    m_empty = new PanelEmpty(icon, QStringLiteral("Sem créditos vivos para classificar."));
    m_list = new QWidget();
    m_rows = new QVBoxLayout(m_list);
    m_rows->setContentsMargins(0, 0, 4, 0);
    // The list is at least as high as its rows: beyond the panel it scrolls.
    m_rows->setSizeConstraint(QLayout::SetMinimumSize);
    m_rows->setSpacing(14);
    m_body = panelBody(m_empty, m_list, this);
    column->addWidget(m_body, 1);
    // Starting from no bands puts the panel in its empty state with the plain subtitle.
    setBands({});
}

void RiskPanel::setBands(const QList<AgeingBand>& bands) {
    std::optional<qint64> total = 0;
    for (const AgeingBand& band : bands) {
        total = checkedAdd(total, band.loans);
    }
    QString subtitle = QStringLiteral("6 faixas monitorizadas");
    // The count is added only when the total is not zero. Bands of 3 and 4 loans give 7 and a
    // subtitle with the count, while no bands, or only bands of 0 loans, leave the subtitle plain.
    if (total != 0) {
        subtitle += QStringLiteral(" · ") + countFigure(total) + QStringLiteral(" créditos");
    }
    m_header->setSubtitle(subtitle);
    m_header->setColor(activeTokens().status.warning);
    clearRows(m_rows);
    for (const AgeingBand& band : bands) {
        const QColor color = severityColor(ageingSeverity(band.band));
        auto* block = new FixedRow(38, m_list);
        auto* lines = new QVBoxLayout(block);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(7);
        auto* top = new QHBoxLayout();
        top->setSpacing(8);
        // A 9 tile with radius 4.5 is drawn as a circle, giving a plain coloured dot with no
        // glyph.
        auto* dot = new IconTile(9, 4.5, block);
        dot->setLook({}, color, color);
        top->addWidget(dot, 0, Qt::AlignVCenter);
        auto* text = new ElidedLabel(band.band + QStringLiteral(" (") +
                                         band.outstanding.toString() + QLatin1Char(')'),
                                     1, block);
        text->setObjectName(QStringLiteral("dashboard-ageing-band"));
        top->addWidget(text, 1);
        auto* pill = new StatusPill(QString::number(band.loans), color, block);
        pill->setObjectName(QStringLiteral("dashboard-ageing-count"));
        top->addWidget(pill);
        lines->addLayout(top);
        auto* bar = new ShareBar(5, 0.12, block);
        bar->setObjectName(QStringLiteral("dashboard-ageing-bar"));
        bar->setShare(band.share, color);
        lines->addWidget(bar);
        m_rows->addWidget(block);
    }
    // The trailing stretch takes the spare height, so a short list stays at the top instead of
    // spreading out.
    m_rows->addStretch(1);
    // Any band, even one of 0 loans, shows the list; only an empty input shows page 0.
    m_body->setCurrentIndex(bands.isEmpty() ? 0 : 1);
}

bool RiskPanel::showsEmpty() const {
    return m_body->currentIndex() == 0;
}

ActivityListPanel::ActivityListPanel(const QString& title, IconGlyph icon, bool activity,
                                     const QString& emptyText, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_activity(activity) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    m_header = new PanelHeader(icon, title, this);
    column->addWidget(m_header);
    m_empty = new PanelEmpty(icon, emptyText);
    m_list = new QWidget();
    m_rows = new QVBoxLayout(m_list);
    m_rows->setContentsMargins(0, 0, 4, 0);
    // The list is at least as high as its rows: beyond the panel it scrolls.
    m_rows->setSizeConstraint(QLayout::SetMinimumSize);
    m_rows->setSpacing(8);
    m_body = panelBody(m_empty, m_list, this);
    column->addWidget(m_body, 1);
}

void ActivityListPanel::setEntries(const QList<RecentEntry>& entries, const QColor& color) {
    const qsizetype n = entries.size();
    // One entry takes the singular; zero gets its own text and every other count the plural.
    m_header->setSubtitle(n == 0   ? QStringLiteral("Sem registos")
                          : n == 1 ? QStringLiteral("1 registo")
                                   : QString::number(n) + QStringLiteral(" registos"));
    m_header->setColor(color);
    clearRows(m_rows);
    const ThemeTokens& t = activeTokens();
    for (qsizetype i = 0; i < n; ++i) {
        const RecentEntry& entry = entries[i];
        if (i > 0) {
            // Separators go only between rows. Their indent of 45 is the 34 avatar plus the 11
            // spacing, so each separator starts where the text does.
            m_rows->addWidget(new RowSeparator(45, m_list));
        }
        auto* row = new FixedRow(42, m_list);
        row->setObjectName(QStringLiteral("dashboard-recent-row"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(11);
        auto* avatar = new IconTile(34, 17, row);
        avatar->setObjectName(QStringLiteral("dashboard-recent-avatar"));
        avatar->setLook(m_icon, dashboardTint(color), color);
        if (!m_activity) {
            const QString trimmed = entry.title.trimmed();
            // The avatar letter is the title's first non-space character in upper case, so "
            // beta" gives "B", and a blank title gives "?".
            avatar->setLetter(trimmed.isEmpty() ? QStringLiteral("?") : trimmed.left(1).toUpper());
        }
        line->addWidget(avatar, 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(1);
        // Activity rows show activityLabel of the detail first and "title · date" second. Other
        // rows show the title first and the date second, with the detail as a bold amount on the
        // right in the list colour.
        auto* first =
            new ElidedLabel(m_activity ? activityLabel(entry.detail) : entry.title, 1, row);
        first->setObjectName(QStringLiteral("dashboard-recent-first"));
        QFont firstFont = first->font();
        firstFont.setPixelSize(13);
        firstFont.setWeight(QFont::Medium);
        first->setFont(firstFont);
        auto* second = new ElidedLabel(
            m_activity ? entry.title + QStringLiteral(" · ") + entry.date : entry.date, 1, row);
        second->setObjectName(QStringLiteral("dashboard-recent-second"));
        QFont secondFont = second->font();
        secondFont.setPixelSize(12);
        second->setFont(secondFont);
        second->setColor(t.muted);
        texts->addWidget(first);
        texts->addWidget(second);
        line->addLayout(texts, 1);
        if (!m_activity) {
            QLabel* amount = kitLabel(entry.detail, 13, 700, color,
                                      Qt::AlignRight | Qt::AlignVCenter, std::nullopt, row);
            amount->setObjectName(QStringLiteral("dashboard-recent-amount"));
            line->addWidget(amount);
        }
        m_rows->addWidget(row);
    }
    m_rows->addStretch(1);
    m_body->setCurrentIndex(n == 0 ? 0 : 1);
}

bool ActivityListPanel::showsEmpty() const {
    return m_body->currentIndex() == 0;
}

QStringList ActivityListPanel::rowTexts(int row) const {
    // Rows are found by object name, and separators carry none. So row 1 is the second entry, not
    // the separator before it.
    const QList<QWidget*> rows =
        m_list->findChildren<QWidget*>(QStringLiteral("dashboard-recent-row"));
    QStringList texts;
    // An index out of range gives an empty list rather than failing.
    if (row < 0 || row >= rows.size()) {
        return texts;
    }
    // The two lines come first and the amount last when there is one, so an activity row yields
    // two texts and any other row three.
    for (const char* name : {"dashboard-recent-first", "dashboard-recent-second"}) {
        if (auto* label = rows[row]->findChild<ElidedLabel*>(QLatin1String(name))) {
            texts.append(label->text());
        }
    }
    if (auto* amount = rows[row]->findChild<QLabel*>(QStringLiteral("dashboard-recent-amount"))) {
        texts.append(amount->text());
    }
    return texts;
}

QString ActivityListPanel::avatarLetter(int row) const {
    const QList<QWidget*> rows =
        m_list->findChildren<QWidget*>(QStringLiteral("dashboard-recent-row"));
    if (row < 0 || row >= rows.size()) {
        return {};
    }
    auto* avatar = rows[row]->findChild<IconTile*>(QStringLiteral("dashboard-recent-avatar"));
    // Activity rows never set a letter, so they return an empty string here.
    return avatar ? avatar->letter() : QString();
}
