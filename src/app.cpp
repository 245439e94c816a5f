/*
 * Builds the root view that keeps the locale, Qt's control texts and the accent theme in step with
 * the shared brand state. Two sets of listeners surround the theme controller: the first grabs a
 * picture of the outgoing theme for a 200 ms cross-fade overlay, the second reruns rebuild(),
 * which sets the default and widget locale, the ledger labels' locale, the control translator and
 * the accent theme, then retitles the hosting window. The start-up view Root fills the layout
 * beneath the overlay.
 */
#include "app.h"

#include "app/bootstrap/root.h"
#include "app/control_texts.h"
#include "theme/app_theme.h"
#include "theme/brand.h"
#include "core/domain/ledger_labels.h"
#include "data/localization/app_locale.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// The locales whose built-in control texts the program declares.
const QList<QLocale>& supportedLocales() {
    static const QList<QLocale> locales{QLocale(QLocale::Portuguese, QLocale::Mozambique),
                                        QLocale(QLocale::Portuguese, QLocale::Portugal),
                                        QLocale(QLocale::English)};
    return locales;
}

// The supported locale that serves `wanted`: the same language and country, else the first of
// the same language, else the first of all.
QLocale supportedLocaleFor(const QLocale& wanted) {
    // Traced: "pt_BR" has no exact match and takes Portuguese of Mozambique from the second loop;
    // French matches neither loop and also gets Portuguese of Mozambique.
    for (const QLocale& locale : supportedLocales()) {
        if (locale.language() == wanted.language() && locale.territory() == wanted.territory()) {
            return locale;
        }
    }
    for (const QLocale& locale : supportedLocales()) {
        if (locale.language() == wanted.language()) {
            return locale;
        }
    }
    return supportedLocales().first();
}

} // namespace

QLocale TolvenarApp::localeFor(const QString& code) {
    const qsizetype first = code.indexOf(QLatin1Char('_'));
    const QString language = first < 0 ? code : code.left(first);
    const QLocale::Language lang = QLocale::codeToLanguage(language);
    if (first < 0) {
        // Without "_" the locale carries the language's default territory.
        return QLocale(lang);
    }
    // For "sr_Latn_RS" the language is "sr" and the country "RS"; anything between the first and
    // last "_" is ignored.
    const QString country = code.mid(code.lastIndexOf(QLatin1Char('_')) + 1);
    return QLocale(lang, QLocale::codeToTerritory(country));
}

TolvenarApp::TolvenarApp(std::function<QCoro::Task<std::unique_ptr<AppSession>>()> connector,
                         QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("tolvenar-app"));
    // Connected before the theme controller's own listeners, so the picture is of the old theme.
    for (Notifier* notifier :
         {static_cast<Notifier*>(&themeMode()), static_cast<Notifier*>(&brandPalette()),
          static_cast<Notifier*>(&brandVisuals())}) {
        connect(notifier, &Notifier::changed, this, &TolvenarApp::fadeOutgoingTheme);
    }
    // apply() puts a theme in force before the first rebuild() reads activeTokens().
    m_theme = new ThemeController({}, this);
    m_theme->apply();
    for (Notifier* notifier :
         {static_cast<Notifier*>(&themeMode()), static_cast<Notifier*>(&brandPalette()),
          static_cast<Notifier*>(&brandVisuals()), static_cast<Notifier*>(&localeCode())}) {
        // The locale code is listened to only here, so a change of language rebuilds without a
        // cross-fade.
        connect(notifier, &Notifier::changed, this, &TolvenarApp::rebuild);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The mode is written into the shared themeMode state, whose change then reaches both listener
    // sets above.
    m_root =
        new Root([](ThemeMode mode) { themeMode().setValue(mode); }, std::move(connector), this);
    layout->addWidget(m_root);

    m_fade = new QLabel(this);
    m_fade->setObjectName(QStringLiteral("theme-fade"));
    // Clicks pass through the overlay to the view beneath while it fades.
    m_fade->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_fade->hide();
    auto* opacity = new QGraphicsOpacityEffect(m_fade);
    m_fade->setGraphicsEffect(opacity);
    m_fadeAnimation = new QVariantAnimation(this);
    m_fadeAnimation->setDuration(200);
    m_fadeAnimation->setStartValue(1.0);
    m_fadeAnimation->setEndValue(0.0);
    connect(m_fadeAnimation, &QVariantAnimation::valueChanged, this,
            [opacity](const QVariant& value) { opacity->setOpacity(value.toDouble()); });
    connect(m_fadeAnimation, &QVariantAnimation::finished, this, [this] {
        // Clearing drops the grabbed pixmap so it is not held between fades.
        m_fade->hide();
        m_fade->clear();
    });
    // Run once by hand so locale, texts and accent theme are set before any change arrives.
    rebuild();
}

TolvenarApp::~TolvenarApp() {
    // The start-up view and its session go before the theme they are drawn with.
    delete m_root;
    m_root = nullptr;
}

bool TolvenarApp::fading() const {
    return m_fadeAnimation->state() == QAbstractAnimation::Running;
}

void TolvenarApp::rebuild() {
    const QString code = localeCode().value();
    ledgerLabelLocale() = code;
    const QLocale locale = localeFor(code);
    QLocale::setDefault(locale);
    setLocale(locale);
    // Any unsupported language falls back to the first supported locale, which is Portuguese, and
    // so gets the Portuguese control texts.
    loadControlTexts(supportedLocaleFor(locale));
    // The theme controller has applied the theme in force before this runs.
    m_fluent = fluentTheme(activeTokens().brightness, brandPalette().value()->primary);
    // When this view is itself the top-level window its title is left alone.
    if (window() != this) {
        window()->setWindowTitle(title());
    }
}

void TolvenarApp::loadControlTexts(const QLocale& locale) {
    // English is the controls' own language; every other locale the program speaks is Portuguese.
    const bool portuguese = locale.language() != QLocale::English;
    // Nothing changes when the wanted state is already in force, so repeated rebuilds install the
    // translator only once.
    if (portuguese == (m_controlTexts != nullptr)) {
        return;
    }
    if (portuguese) {
        m_controlTexts = std::make_unique<ControlTexts>();
        QCoreApplication::installTranslator(m_controlTexts.get());
    } else {
        // A translator leaves the application as it is destroyed.
        m_controlTexts.reset();
    }
}

void TolvenarApp::fadeOutgoingTheme() {
    // A change while hidden, already fading or at zero size applies without a picture; a change
    // during a fade does not restart it.
    if (!isVisible() || fading() || width() <= 0 || height() <= 0) {
        return;
    }
    // The grab renders the view as it is now, still in the outgoing theme.
    m_fade->setPixmap(grab());
    m_fade->setGeometry(rect());
    m_fade->raise();
    m_fade->show();
    m_fadeAnimation->start();
}

void TolvenarApp::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (window() != this) {
        window()->setWindowTitle(title());
    }
}

void TolvenarApp::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Keeps the overlay covering the whole view if it is resized mid-fade.
    m_fade->setGeometry(rect());
}
