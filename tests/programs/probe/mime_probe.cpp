// Prints the type a fresh process's QMimeDatabase gives each file named.
#include <QCoreApplication>
#include <QMimeDatabase>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    for (const QString& file : app.arguments().mid(1))
        out << QMimeDatabase().mimeTypeForFile(file).name() << '\n';
    return 0;
}
