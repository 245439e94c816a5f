#include "theme/brand.h"
#include "shell_model/domain/route_access.h"
#include "shell/presentation/side_bar.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>

#include <memory>

namespace {

// Two brand records that differ in everything the side bar reads: width, weight, icon style and
// scale, colours, the gradient and the institution's texts.
std::pair<BrandVisualsRef, BrandVisualsRef> twoBrands() {
    auto first = std::make_shared<BrandVisuals>();
    first->tradeName = QStringLiteral("Crédito Rural Sofala");
    first->institutionBio = QStringLiteral("Perto de quem produz, do Búzi a Nhamatanda");
    auto second = std::make_shared<BrandVisuals>(*first);
    second->compactSidebar = true;
    second->sidebarBold = true;
    second->filledIcons = false;
    second->sidebarTextScale = 1.2;
    second->sidebarIconScale = 1.3;
    second->sidebarStyle = QStringLiteral("Gradiente");
    second->sidebarIconColors.insert(QStringLiteral("início"), QColor(0xE5, 0x39, 0x35));
    second->tradeName = QStringLiteral("Microfinanças do Niassa");
    return {first, second};
}

// A manager's side bar (every entry) with its groups open, shown in a window.
std::unique_ptr<SideBar> shownSideBar() {
    const RouteAccess access(WorkspaceRole::manager);
    auto bar =
        std::make_unique<SideBar>([access](const QString& key) { return access.allows(key); },
                                  [](const QString&) {});
    bar->setRoute(QStringLiteral("businesses"));
    bar->setUser(QStringLiteral("Ana Paula Macuácua"), QStringLiteral("manager"));
    bar->resize(264, 900);
    bar->show();
    if (!QTest::qWaitForWindowExposed(bar.get())) {
        return nullptr;
    }
    for (SideBarEntryButton* button : bar->entryButtons()) {
        if (button->entry().kind == SideBarEntryKind::group) {
            button->click();
        }
    }
    QApplication::processEvents();
    return bar;
}

// Brand changes as the side bar sees them: the notifier fires and every row takes the new look;
// with `paint`, up to the painted frame (the layout at the new sizes and one full paint).
void restyleSideBar(benchmark::State& state, bool paint) {
    const BrandVisualsRef saved = brandVisuals().value();
    const auto [first, second] = twoBrands();
    std::unique_ptr<SideBar> bar = shownSideBar();
    if (!bar) {
        state.SkipWithError("the side bar was not shown");
        return;
    }
    bool flip = false;
    for (auto _ : state) {
        brandVisuals().setValue((flip = !flip) ? second : first);
        if (paint) {
            QApplication::processEvents();
            bar->repaint();
        }
    }
    brandVisuals().setValue(saved);
}

void BM_SideBarBrandRestyle(benchmark::State& state) {
    restyleSideBar(state, false);
}
BENCHMARK(BM_SideBarBrandRestyle)->Unit(benchmark::kMillisecond);

void BM_SideBarBrandRestyleAndPaint(benchmark::State& state) {
    restyleSideBar(state, true);
}
BENCHMARK(BM_SideBarBrandRestyleAndPaint)->Unit(benchmark::kMillisecond);

} // namespace
