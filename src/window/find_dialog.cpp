/*
 * Builds the find box and runs one NameSearch at a time. start() replaces any earlier search with
 * a new one owned by the box. The search's batches reach add(), which appends them to the list
 * widget and to matches_ in step, so a row number picks its Match in choose(). ended() puts the
 * button back and tells the count. find_or_stop() and reject() stop a running search and do
 * nothing else, and closing the box stops it as well.
 */
#include "find_dialog.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel {

FindDialog::FindDialog(QWidget* window)
    : QDialog(window)
{
    setObjectName(QStringLiteral("FindDialog_1"));
    setWindowTitle(tr("Find"));
    auto* column = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("FindText_1"));
    text_->setPlaceholderText(tr("Part of a long name"));
    text_->setAccessibleName(tr("Text to find"));
    row->addWidget(text_, 1);
    button_ = new QPushButton(tr("&Find"), this);
    button_->setObjectName(QStringLiteral("FindButton_1"));
    // Return belongs to the text alone: a default button would take the
    // same key press on to Stop the search it has just started.
    button_->setAutoDefault(false);
    row->addWidget(button_);
    column->addLayout(row);
    results_ = new QListWidget(this);
    results_->setObjectName(QStringLiteral("FindResults_1"));
    results_->setUniformItemSizes(true);
    results_->setAccessibleName(tr("Matches"));
    column->addWidget(results_, 1);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("FindStatus_1"));
    column->addWidget(status_);
    connect(button_, &QPushButton::clicked, this, &FindDialog::find_or_stop);
    connect(text_, &QLineEdit::returnPressed, this, &FindDialog::start);
    connect(results_, &QListWidget::itemActivated, this, &FindDialog::choose);
    // A box closed lets its search go.
    connect(this, &QDialog::finished, this, [this] {
        // search_ is a QPointer, so a search already deleted reads as null here.
        if (search_)
            search_->stop();
    });
    resize(480, 320);
}

void FindDialog::set_place(std::shared_ptr<const DirectorySource> source, TableEncoding encoding, const QString& dir)
{
    source_ = std::move(source);
    encoding_ = encoding;
    dir_ = dir;
    status_->setText(tr("Looks below %1.").arg(QDir::toNativeSeparators(dir)));
}

void FindDialog::find_or_stop()
{
    // Clicking while a search runs only stops it; the button reads Find again when ended() comes,
    // not here.
    if (search_ && search_->running()) {
        search_->stop();
        return;
    }
    start();
}

void FindDialog::reject()
{
    // Escape while a search runs stops it and keeps the box open; a second Escape closes the box.
    if (search_ && search_->running()) {
        search_->stop();
        return;
    }
    QDialog::reject();
}

void FindDialog::start()
{
    // An empty text, or no place given by set_place(), starts nothing and leaves the earlier
    // matches listed.
    if (text_->text().isEmpty() || !source_)
        return;
    results_->clear();
    matches_.clear();
    // The earlier search, if any, is deleted, and with it its connections to this box; the
    // QPointer is null when there was none, and deleting null does nothing.
    delete search_.data();
    search_ = new NameSearch(source_, encoding_, dir_, text_->text(), this);
    connect(search_, &NameSearch::found, this, &FindDialog::add);
    connect(search_, &NameSearch::finished, this, &FindDialog::ended);
    button_->setText(tr("&Stop"));
    status_->setText(tr("Searching..."));
}

void FindDialog::add(const QList<NameSearch::Match>& matches)
{
    for (const NameSearch::Match& match : matches) {
        // A directory gets a trailing slash so it can be told from a file of the same name;
        // matches_ grows in the same order as the rows.
        results_->addItem(match.kind == EntryKind::directory ? match.long_path + u'/' : match.long_path);
        matches_.append(match);
    }
}

void FindDialog::ended(bool stopped)
{
    button_->setText(tr("&Find"));
    // %n with the count picks the translation's plural form: 3 matches give "Done: 3 found.".
    status_->setText(stopped ? tr("Stopped: %n found.", nullptr, int(matches_.size()))
                             : tr("Done: %n found.", nullptr, int(matches_.size())));
    Q_EMIT search_ended();
}

void FindDialog::choose(QListWidgetItem* item)
{
    const int row = results_->row(item);
    // Checks the row against matches_ so that an item with no Match behind it, whose row is -1, is
    // passed over.
    if (row >= 0 && row < matches_.size())
        Q_EMIT chosen(matches_.at(row));
}

} // namespace korvel
