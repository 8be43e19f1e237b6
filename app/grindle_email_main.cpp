// GrindleEmail: the recommendation form, a program of its own with one window. It takes no
// command line and ends when its window closes.
#include <QApplication>

#include "mailer/qt/email_form.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("GrindleEmail");
    mailer::EmailForm form;
    form.show();
    return QApplication::exec();
}
