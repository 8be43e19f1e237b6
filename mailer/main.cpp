// GrindleEmail: the recommendation form, a program of its own with one window.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle("Vexo Pobbleton Screen Saver");
    window.resize(400, 473);
    window.show();
    return application.exec();
}
