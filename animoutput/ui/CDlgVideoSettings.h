#pragma once

#include "platform/media/VideoCodec.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;

// "Video Settings": the codec of a video export with its quality and key
// frame rate. Codecs without such settings disable them.
class CDlgVideoSettings : public QDialog
{
public:
    CDlgVideoSettings(const VideoCodecRequest& request, const VideoCodecChoice& initial, QWidget* parent = nullptr);

    void OnCodecChanged();
    void OnKeyFramesChanged();
    bool OnOK();

    const VideoCodecChoice& choice() const { return m_choice; }
    const QList<VideoCodecInfo>& codecs() const { return m_codecs; }
    QComboBox* codecList() const { return m_codec; }
    QSlider* quality() const { return m_quality; }
    QCheckBox* keyFrames() const { return m_keyFrames; }
    QLineEdit* keyFrameRate() const { return m_keyRate; }

    // The codec choice as the export asks for it: the dialog over `parent`,
    // remembering the last choice while the program runs.
    static bool Choose(QWidget* parent, const VideoCodecRequest& request, VideoCodecChoice& choice);

protected:
    void accept() override;

private:
    QList<VideoCodecInfo> m_codecs;
    VideoCodecChoice m_choice;
    QComboBox* m_codec;
    QLabel* m_qualityLabel;
    QSlider* m_quality;
    QCheckBox* m_keyFrames;
    QLineEdit* m_keyRate;
};
