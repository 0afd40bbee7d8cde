#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLabel label("LumvarnX");
    label.show();
    return app.exec();
}
