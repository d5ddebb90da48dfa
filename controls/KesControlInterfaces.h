#pragma once

#include "platform/com/ComInterfaces.h"

#include <QString>

// What a file dialog for a control's file property starts from.
struct OpenFileRecord {
    QString filter;   // "Description|*.ext;*.ext2|...||"
    int filterIndex = 1;
    QString fileName; // initial file
    QString title;
    bool imageStrip = false;
};

// The extra interface of the built-in controls, beyond the standard ones.
struct IKesControl : IUnknown {
    static constexpr Guid IID_{0x5A6B2001, 0x6D72, 0x11D0, 0xB1, 0xA4, 0x00, 0xA0, 0xC9, 0xE6, 0xF1, 0x00};
    // The quick-helper kind of a member's value (0 when the control has no opinion).
    virtual HRESULT GetHelperKind(DISPID id, int* kind) = 0;
    virtual HRESULT GetDefaultPropertyName(QString* name) = 0;
    // Further events, ";"-separated; empty for kinds that have none.
    virtual HRESULT GetExtraEvents(QString* names) = 0;
    // The record a file dialog for the control's file property starts from;
    // E_NOTIMPL for controls without a file.
    virtual HRESULT GetOpenFileRecord(const QString& currentText, OpenFileRecord* record) = 0;
    virtual HRESULT GetFileFilter(QString* filter) = 0;
};

// Where a control's content files belong inside a project folder.
struct IKesFileProperty : IUnknown {
    static constexpr Guid IID_{0x5A6B2002, 0x6D72, 0x11D0, 0xB1, 0xA4, 0x00, 0xA0, 0xC9, 0xE6, 0xF1, 0x00};
    // S_OK with the subfolder ("graphics\"), S_FALSE with none.
    virtual HRESULT GetContentSubfolder(const QString& projectFolder, QString* subfolder) = 0;
};
