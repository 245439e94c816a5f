#pragma once

#include "core/domain/json.h"

#include <QSizeF>
#include <QString>
#include <QWidget>

// The measures of the A4 preview of a document type, read from a settings map.
struct DocumentPreviewLayout {
    bool watermark = false;
    double watermarkOpacity = 0.06;
    double watermarkWidth = 344;
    double signatureScale = 1;
    double stampScale = 1;
    QSizeF markBox;
    Json signer = Json::object();
    Json templ = Json::object();
};
DocumentPreviewLayout documentPreviewLayout(const Json& settings, const QString& document);

// A scaled A4 page that imitates the institutional PDF of one document type.
class DocumentPreviewPage : public QWidget {
    Q_OBJECT
public:
    DocumentPreviewPage(Json settings, QString document, QWidget* parent = nullptr);

    const QString& document() const { return m_document; }
    // Paints again only when the settings or the document type changed.
    void setContent(const Json& settings, const QString& document);
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Json m_settings;
    QString m_document;
};
