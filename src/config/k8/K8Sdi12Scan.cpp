/*
 * Holds the one scan runner, empty until a caller assigns through the reference.
 */
#include "K8Sdi12Scan.h"

TSdi12ScanRunner& K8Sdi12ScanRunner()
{
    static TSdi12ScanRunner runner;
    return runner;
}
