#pragma once

#include <QMainWindow>

namespace sarkelo {

class MainWindow final : public QMainWindow
{
    Q_OBJECT

public:
    MainWindow();
};

} // namespace sarkelo
