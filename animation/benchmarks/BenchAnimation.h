#pragma once

// The animations the frame-change and export benchmarks play: 1000 frames
// of 200 objects on an 800 x 600 stage.
#include "animation/CAnimGraphic.h"
#include "animation/CAnimObject.h"
#include "animation/CDocAnimator.h"
#include "animation/PropIds.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

namespace BenchAnimation {

constexpr int kFrames = 1000;
constexpr int kObjects = 200;

// What each benchmark animation holds.
enum class Load {
    // 200 text objects with an effect on every one of their six tracks:
    // path, fade, layer change, rotation, hide and zoom, spread over the
    // animation so that every frame has effects starting, running and ending.
    Busy,
    // The same without rotation and zoom: moving, fading and layering only.
    Flat,
    // 200 pictures of 64 x 64 on paths, every one turning at every frame.
    Turning,
};

inline QString pictureFolder()
{
    static QTemporaryDir dir;
    return dir.path();
}

// Gives the picture object a 64 x 64 picture of distinct pixels, written
// where the object looks for its file.
inline void givePicture(CAnimGraphic* graphic)
{
    const QFileInfo file(graphic->GetFilePath());
    if (!file.exists()) {
        QDir().mkpath(file.absolutePath());
        QImage picture(64, 64, QImage::Format_RGB32);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                picture.setPixel(x, y, qRgb(x * 4, y * 4, (x ^ y) * 4));
        picture.save(file.filePath());
    }
    graphic->BuildBitmap();
}

inline void fill(CDocAnimator& doc, Load load)
{
    doc.NewAnimation(load == Load::Turning ? pictureFolder() : QStringLiteral("/anim"), "Bench", 800, 600);
    doc.GetTimeline().SetFrameCount(kFrames);
    doc.SetLoading(true);
    for (int i = 0; i < kObjects; ++i) {
        const bool picture = load == Load::Turning;
        CAnimObject* o = doc.NewObject(picture ? CAnimObject::ClassGraphic : CAnimObject::ClassText,
                                       picture ? CRect(i, i, i + 64, i + 64) : CRect(i, i, i + 80, i + 20));
        o->SetFirstFrame(1);
        o->SetLastFrame(kFrames);
        o->SetName(QStringLiteral("O%1").arg(i));
        doc.AddObject(o);
        const int s = 1 + (i * 37) % 600;
        auto effect = [&](int id, const QString& text) { o->SetPropRecord(CPropRecord(id, text)); };
        if (picture) {
            effect(PropId::MediaFile, QStringLiteral("tile.png"));
            givePicture(static_cast<CAnimGraphic*>(o));
            effect(PropId::PolylinePath, QStringLiteral("P 1 %1 +2 64 64+0,0 700,500 +0").arg(kFrames));
            effect(PropId::Rotate, QStringLiteral("R 1 %1 100 0 %2").arg(kFrames).arg(kFrames - 1));
            continue;
        }
        effect(PropId::PolylinePath, QStringLiteral("P %1 %2 +2 80 20+0,0 700,500 +0").arg(s).arg(s + 300));
        effect(PropId::Fade, QStringLiteral("F %1 %2 100 I").arg(s + 10).arg(s + 200));
        effect(PropId::LayerChange, QStringLiteral("L %1 %2 0 O%3").arg(s + 50).arg(s + 250).arg((i + 7) % kObjects));
        effect(PropId::Hide, QStringLiteral("H %1 %2").arg(s + 395).arg(s + 399));
        if (load == Load::Busy) {
            effect(PropId::Rotate, QStringLiteral("R %1 %2 100 0 360").arg(s).arg(s + 390));
            effect(PropId::Zoom, QStringLiteral("Z %1 %2 100 50 200").arg(s + 20).arg(s + 380));
        }
    }
    doc.SetLoading(false);
}

}
