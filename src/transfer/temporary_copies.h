#pragma once
// Copies of files made for other programs to open under their long names:
// each batch in a new folder of its own inside one temporary folder of the
// program's, which is removed with everything in it when its owner goes (the
// program's start owns it for the program's life). A batch is handed out
// whole or not at all: a copy that fails takes its batch's folder along.
//
// Threads: used on the GUI thread; the items of prepare() may be copied on a
// worker, which touches nothing of this object.

#include "copy_job.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

namespace korvel {

class TemporaryCopies {
    Q_DECLARE_TR_FUNCTIONS(TemporaryCopies)

public:
    // The temporary folder is made in parent_dir when first needed.
    explicit TemporaryCopies(QString parent_dir = QDir::tempPath());

    // The items copying the entries of a transfer list into a new folder,
    // each under its long name as that folder's file system can hold it;
    // none, with the reason, when no folder could be made.
    struct Batch {
        QString folder;
        CopyPlan items;
        QString error;
    };
    Batch prepare(const QString& transfer_list);

    // A batch copied on the calling thread: the files made, in the list's
    // order, or none and the reason for the user.
    struct Copied {
        QStringList files;
        QString error;
    };
    Copied copy(const QString& transfer_list, platform::Copier& copier);

    // A batch's job has ended: its files, or, after a failure or a stop, none
    // and the batch's folder gone; the reason when it failed.
    static Copied finish(const Batch& batch, const CopyJob& job);

private:
    const QString parent_dir_;
    std::optional<QTemporaryDir> root_;
    int batches_ = 0;
};

} // namespace korvel
