/*
 * Turns labels into wrapped texts and, once a form is laid out, grows each wrapped label to its
 * text's height, pushing later controls and the form down.
 */
#include "export/forms/WrappedTexts.h"

#include <algorithm>

#include <QLabel>
#include <QWidget>

void MakeWrapped(QLabel* label) {
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void FitWrappedTexts(QWidget& form) {
    QList<QLabel*> labels = form.findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    // Top to bottom, so each label's bottom already includes the growth of those above.
    std::sort(labels.begin(), labels.end(),
              [](const QLabel* a, const QLabel* b) { return a->y() < b->y(); });
    for (QLabel* label : labels) {
        if (!label->wordWrap()) continue;
        // A 40-pixel label needing 55 grows by 15; controls starting below it move 15 down, while
        // controls beside it stay.
        const int grow = label->heightForWidth(label->width()) - label->height();
        if (grow <= 0) continue;
        const int below = label->geometry().bottom();
        for (QWidget* control : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (control != label && !control->isWindow() && control->y() > below)
                control->move(control->x(), control->y() + grow);
        label->resize(label->width(), label->height() + grow);
        form.setFixedHeight(form.height() + grow);
    }
}
