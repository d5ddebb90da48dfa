#pragma once

#include <QImage>
#include <QString>

class CProjItemPage;

// One page of another project (or of a copied page image) as it is offered
// for import: its stored name and numbers, its thumbnail, and what the
// caller chose, the new name and the item that receives the page.
class CPageSummary
{
public:
    // The names and numbers; neither the thumbnail nor the destination.
    void CopyFrom(const CPageSummary& other);
    // Remembers the thumbnail; a null image means none.
    void SetThumbnail(const QImage& image) { m_thumbnail = image; }
    QImage thumbnail() const { return m_thumbnail; }

    QString m_strName;
    QString m_strNewName;
    quint32 m_nPageId = 0;
    quint32 m_nBackgroundId = 0;
    int m_bBackground = 0;
    CProjItemPage* m_pDestination = nullptr;

private:
    QImage m_thumbnail;
};
