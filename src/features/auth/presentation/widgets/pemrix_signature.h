#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <QString>

#include <optional>

// The maker's signature in the sign-in footer: "by" and the maker's wordmark (its name in text
// when the picture cannot be loaded). A link: pressing it opens the maker's web address.
class PemrixSignature : public QAbstractButton {
    Q_OBJECT
public:
    // `wordmark` replaces the picture of the current brightness (a path that may not exist).
    explicit PemrixSignature(QWidget* parent = nullptr,
                             std::optional<QString> wordmark = std::nullopt);

    static QString makerAddress();
    static QString wordmarkPath(bool dark);
    bool showsWordmark() const { return !m_wordmark.isNull(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPixmap m_wordmark;
    bool m_hovered = false;
};
