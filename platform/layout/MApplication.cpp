/*
 * Passes the signature on to BApplication and adds no behaviour.
 */
#include "MApplication.h"

MApplication::MApplication(const char* signature)
	: BApplication(signature)
{}

MApplication::~MApplication() = default;
