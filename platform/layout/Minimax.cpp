/*
 * Stores whole-number limits as floats, neither checked nor put in order.
 */
#include "Minimax.h"

minimax::minimax(int minx, int miny, int maxx, int maxy, float weight)
	: mini(minx, miny),
	  maxi(maxx, maxy),
	  weight(weight)
{}
