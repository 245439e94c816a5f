#pragma once

#include "theme/app_theme.h"
#include "theme/brand.h"

// Restores the brand notifiers and the applied theme after a test that changes them.
class BrandStateGuard {
public:
    BrandStateGuard()
        : m_palette(brandPalette().value()), m_visuals(brandVisuals().value()),
          m_mode(themeMode().value()) {}
    ~BrandStateGuard() {
        brandPalette().setValue(m_palette);
        brandVisuals().setValue(m_visuals);
        themeMode().setValue(m_mode);
        applyAppTheme(appTheme(Brightness::Light));
    }

    static void setVisuals(const BrandVisuals& visuals) {
        brandVisuals().setValue(std::make_shared<const BrandVisuals>(visuals));
    }

private:
    BrandPaletteRef m_palette;
    BrandVisualsRef m_visuals;
    ThemeMode m_mode;
};
