#pragma once
// Edit > Find...'s box: a text, Find and Stop, and the matches listed under
// their long paths as the search finds them. Choosing a match hands it to
// the window. Lives on the GUI thread; the search runs on its own (NameSearch).

#include "name_search.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace korvel {

class FindDialog : public QDialog {
    Q_OBJECT

public:
    explicit FindDialog(QWidget* window);

    // Where the next search looks: the tree below dir, read through source.
    void set_place(std::shared_ptr<const DirectorySource> source, TableEncoding encoding, const QString& dir);
    const QString& place() const { return dir_; }
    // The search under way, if any.
    NameSearch* search() const { return search_; }

public Q_SLOTS:
    // The button: Find starts a search, Stop (while one runs) ends it.
    void find_or_stop();
    // Return in the text: a new search for the text, the last one's matches
    // cleared and a search still running stopped first.
    void start();
    // Escape: the search under way stopped; with none, the box closed.
    void reject() override;

Q_SIGNALS:
    void chosen(const korvel::NameSearch::Match& match);
    // A search ended (through or stopped), all its matches listed.
    void search_ended();

private:
    void add(const QList<NameSearch::Match>& matches);
    void ended(bool stopped);
    void choose(QListWidgetItem* item);

    QLineEdit* text_;
    QPushButton* button_;
    QListWidget* results_;
    QLabel* status_;
    std::shared_ptr<const DirectorySource> source_;
    TableEncoding encoding_ = TableEncoding::Automatic;
    QString dir_;
    QList<NameSearch::Match> matches_;
    QPointer<NameSearch> search_;
};

} // namespace korvel
