#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <optional>

// A brand picture from a logo source: a "data:image/..." address or a local file path. Nothing
// when the base64 part is malformed or no file is there; bytes that are no image give an empty
// (transparent) square.
std::optional<QPixmap> brandImage(const QString& source, int size);

// Starts decoding the built-in logo on another thread, so that the first logo shown finds it
// ready; builtInLogo() waits for it. Decoding goes through the toolkit's image readers: only once
// the application object is constructed.
void preloadBuiltInLogo();
const QImage& builtInLogo();
// Waits for a decoding that was started; starts none.
void awaitBuiltInLogo();

// What the logo shows for a size and brightness: the institution's picture, else the built-in
// logo, else the monogram (a null pixmap).
QPixmap brandLogoPixmap(int size, bool dark);

// The institution's logo from the brand state, with fall-backs down to the built-in image and
// the product monogram. Rebuilt when the visuals or the theme change.
class BrandLogo : public QWidget {
    Q_OBJECT
public:
    explicit BrandLogo(int size, QWidget* parent = nullptr);

    // True when the monogram stands in for every picture.
    bool showsMonogram() const { return m_pixmap.isNull(); }
    const QPixmap& pixmap() const { return m_pixmap; }

    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();

    int m_size;
    QPixmap m_pixmap;
};
