/*
 * Tests small pieces of page furniture. They check where ResponsiveHeader puts its actions on
 * either side of a width, the icon colour of PageTitleRow, how MetricTile fits its label and value
 * into lines and grows for long values, and the tint of StatusPill measured from a rendered image.
 * A last test checks that ControllerBinding rebuilds only while mounted and destroys its
 * controllers in the order they were bound, once.
 */
#include "theme/app_theme.h"
#include "theme/design_tokens.h"
#include "core/async/notifier.h"
#include "kit/controller_binding.h"
#include "kit/elided_label.h"
#include "kit/icon_view.h"
#include "kit/metric_tile.h"
#include "kit/page_title_row.h"
#include "kit/responsive_header.h"
#include "kit/status_pill.h"
#include "support/run_sync.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include <memory>
#include <vector>

TEST(ResponsiveHeaderTest, ActionsMoveUnderTheTitleBelowTheBreakpoint) {
    auto* first = new QPushButton(QStringLiteral("Atualizar"));
    auto* second = new QPushButton(QStringLiteral("Exportar"));
    ResponsiveHeader header(new QLabel(QStringLiteral("•")), new QLabel(QStringLiteral("Carteira")),
                            {first, second});
    // At 560 wide the actions stay inline, level with each other and 10 pixels apart; at 559 they
    // move under the title.
    header.resize(560, 200);
    header.show();
    pumpEvents(0);
    EXPECT_TRUE(header.actionsInline());
    EXPECT_EQ(first->y(), second->y());
    EXPECT_EQ(second->x() - (first->x() + first->width()), 10);

    header.resize(559, 200);
    pumpEvents(0);
    EXPECT_FALSE(header.actionsInline());
    // The title is taken as the last QLabel found; below the breakpoint the first action sits
    // lower than it.
    auto* title = header.findChildren<QLabel*>().back();
    EXPECT_GT(first->mapTo(&header, QPoint()).y(), title->mapTo(&header, QPoint()).y());

    // With no icon and no actions the header reports inline even at 100 pixels wide.
    ResponsiveHeader bare(nullptr, new QLabel(QStringLiteral("Sem ações")), {});
    bare.resize(100, 50);
    EXPECT_TRUE(bare.actionsInline());
}

TEST(PageTitleRowTest, IconTakesThePrimaryColourUnlessGiven) {
    PageTitleRow plain(IconGlyph{0xF481}, QStringLiteral("Início"), QStringLiteral("Resumo"));
    // With no colour given the icon takes the theme's primary token; an explicit colour replaces
    // it.
    EXPECT_EQ(plain.iconView()->shownColor(), activeTokens().primary);
    EXPECT_EQ(plain.findChild<QLabel*>(QStringLiteral("page-title"))->text(),
              QStringLiteral("Início"));
    PageTitleRow coloured(IconGlyph{0xF481}, QStringLiteral("Início"), QString(), QColor(Qt::red));
    EXPECT_EQ(coloured.iconView()->shownColor(), QColor(Qt::red));
}

TEST(MetricTileTest, LongLabelTakesTwoLinesAndTheValueOne) {
    MetricTile tile(
        QStringLiteral(
            "Prestações vencidas há mais de trinta dias em todas as agências da instituição"),
        QStringLiteral("12.345.678.901,23 MT em atraso"));
    // At a width of 188 the long label wraps to two lines, the second elided, while the value
    // stays on one elided line.
    EXPECT_EQ(tile.width(), 220);
    const QStringList label = tile.labelView()->linesFor(188);
    ASSERT_EQ(label.size(), 2);
    EXPECT_TRUE(label[1].endsWith(QStringLiteral("…")));
    const QStringList value = tile.valueView()->linesFor(188);
    ASSERT_EQ(value.size(), 1);
    EXPECT_TRUE(value[0].endsWith(QStringLiteral("…")));
}

// A sum set as the value is shown whole: the card grows for it and comes back for a short one.
TEST(MetricTileTest, ASetValueIsShownWholeAndTheCardComesBackForAShortOne) {
    MetricTile tile(QStringLiteral("Capital entregue"), QStringLiteral("0,00 MT"));
    // Inside the card's margins and its one-pixel border on either side.
    for (const char* sum : {"2.020.000.000,00 MT", "5.362.500,00 MT", "48.062,11 MT",
                            "1.008.761,95 MT", "999.999.999.999,99 MT"}) {
        const QString text = QString::fromUtf8(sum);
        tile.setValue(text);
        // The inner width is the tile width less 32 for margins and 2 for the border. Each sum
        // must fit on one line exactly as given, so the tile widens as needed.
        const int inner = tile.width() - 32 - 2;
        const QStringList value = tile.valueView()->linesFor(inner);
        ASSERT_EQ(value.size(), 1) << sum;
        EXPECT_EQ(value[0], text);
    }
    tile.setValue(QStringLiteral("2.020.000.000,00 MT"));
    // The longest sum makes the tile wider than 220; a short value brings it back to exactly 220.
    EXPECT_GT(tile.width(), 220);
    tile.setValue(QStringLiteral("35"));
    EXPECT_EQ(tile.width(), 220);
}

TEST(StatusPillTest, TextInTheColourOnATenthOfIt) {
    StatusPill pill(QStringLiteral("Aprovado"), QColor::fromRgba(0xFF34C759));
    pill.resize(pill.sizeHint());
    const QImage image = pill.grab().toImage();
    const QColor background = image.pixelColor(0, 0); // outside the rounded end
    // The pixel at (0,0) lies outside the rounded end and gives the backdrop. The pixel 4 in at
    // mid-height lies inside, where a tenth of the colour is blended over it; each channel may
    // differ by 3.
    const QColor inside = image.pixelColor(4, image.height() / 2);
    const QColor expected = blend(background, QColor::fromRgba(0xFF34C759), 0.1);
    EXPECT_NEAR(inside.red(), expected.red(), 3);
    EXPECT_NEAR(inside.green(), expected.green(), 3);
    EXPECT_NEAR(inside.blue(), expected.blue(), 3);
    // The hint is wider than the bare text, so the pill pads its text.
    EXPECT_GT(pill.sizeHint().width(),
              QFontMetrics(pill.font()).horizontalAdvance(QStringLiteral("Aprovado")));
}

namespace {

// Each controller appends its id to the shared vector when destroyed, so the test can read the
// order of destruction.
class CountingController : public Notifier {
public:
    explicit CountingController(std::vector<int>* disposed, int id)
        : m_disposed(disposed), m_id(id) {}
    ~CountingController() override { m_disposed->push_back(m_id); }

private:
    std::vector<int>* m_disposed;
    int m_id;
};

} // namespace

TEST(ControllerBindingTest, RebuildsWhileMountedAndDisposesInOrder) {
    std::vector<int> disposed;
    int rebuilds = 0;
    QWidget screen;
    {
        ControllerBinding binding(&screen, [&rebuilds] { ++rebuilds; });
        // bindController takes ownership and returns a raw pointer to the controller for the test
        // to notify.
        auto* first = binding.bindController(std::make_unique<CountingController>(&disposed, 1));
        auto* second = binding.bindController(std::make_unique<CountingController>(&disposed, 2));
        first->notify();
        second->notify();
        // While mounted, each notify causes one rebuild.
        EXPECT_EQ(rebuilds, 2);

        // Out of view but not yet disposed: no rebuild, no error.
        binding.setMounted(false);
        first->notify();
        EXPECT_EQ(rebuilds, 2);
        binding.setMounted(true);

        binding.dispose();
        // dispose destroys the controllers in the order they were bound; a second dispose and the
        // end of the scope destroy nothing more.
        EXPECT_EQ(disposed, (std::vector<int>{1, 2}));
        binding.dispose();
        EXPECT_EQ(disposed.size(), 2u);
    }
    EXPECT_EQ(disposed.size(), 2u);

    ControllerBinding unused(&screen, [] {});
    EXPECT_EQ(unused.boundCount(), 0u);
}
