/*
 * Creates the settings record at the first call and returns that same one afterwards.
 */
#include "Globals.h"

TGlobalSettings& Globals()
{
    static TGlobalSettings globals;
    return globals;
}
