#pragma once

#include "platform/storage/Storage.h"

#include <QByteArray>
#include <QString>

#include <memory>

// Compound files: the byte form of a storage tree, and a tree bound to a
// file on disk with transacted commits.
//
// Reading checks the file's own structure (header, sector tables, chains,
// directory) before the tree is built, so that damaged or hostile input gives
// an error message and never a crash, a hang or a huge allocation.
class CompoundFile {
public:
    struct ReadResult {
        StoragePtr root; // null on failure
        QString error;
        explicit operator bool() const { return root != nullptr; }
    };

    // Files larger than this are refused before they are read.
    static constexpr qint64 kMaxFileSize = 1024LL * 1024 * 1024;
    // Storages nested deeper than this are refused.
    static constexpr int kMaxDepth = 64;

    static ReadResult fromBytes(const QByteArray& bytes);
    static ReadResult readFile(const QString& path);
    // Empty bytes and `error` set on failure.
    static QByteArray toBytes(const Storage& root, QString* error = nullptr);
    // Writes a temporary file beside `path` and renames it over `path`, so a
    // failure leaves any previous file as it was.
    static bool writeFile(const Storage& root, const QString& path, QString* error = nullptr);

    // A tree bound to a file. Changes live in memory until commit() writes
    // them (transacted); revert() reads the file again.
    static std::unique_ptr<CompoundFile> create(const QString& path, QString* error = nullptr);
    static std::unique_ptr<CompoundFile> open(const QString& path, QString* error = nullptr);

    const QString& path() const { return m_path; }
    StoragePtr root() const { return m_root; }
    bool commit(QString* error = nullptr);
    bool revert(QString* error = nullptr);

private:
    CompoundFile(const QString& path, StoragePtr root) : m_path(path), m_root(std::move(root)) {}
    QString m_path;
    StoragePtr m_root;
};
