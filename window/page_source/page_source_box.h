#pragma once

#include <memory>

#include <QAbstractScrollArea>

namespace lumeno {

class PageSourceRows;

// pageSourceBox, the page-source box: shows the last downloaded page, read-only, in a fixed-pitch face,
// wrapped to the box's width. It paints only the rows on screen, so the window stays responsive
// with a page of any size; the cost of cutting the page into rows is paid on the scan's thread.
class PageSourceBox final : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit PageSourceBox(QWidget* parent);
    ~PageSourceBox() override;

    // How many narrow characters fit in one row; pages are cut into rows of this width.
    int columns() const;

    void setPage(std::shared_ptr<const PageSourceRows> page);
    const PageSourceRows& page() const { return *page_; }

    // The rows on screen, one a line, as painted.
    QString visibleText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int rowsOnScreen() const;
    void updateScrollRange();

    std::shared_ptr<const PageSourceRows> page_;
};

} // namespace lumeno
