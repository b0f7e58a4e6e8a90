/* A small C program with the preprocessor, structs and pointers. */
#include <stdio.h>
#include "config.h"

// The larger argument is evaluated twice, so MAX(sum(&a), 0) walks the list twice.
#define MAX(a, b) ((a) > (b) ? (a) : (b))
#define NAME "korvo — ✓"
#ifdef DEBUG
#  define LOG(...) fprintf(stderr, __VA_ARGS__)
#else
// Still an expression, so LOG(...); stays a valid statement, and its arguments are not evaluated.
#  define LOG(...) ((void)0)
#endif

typedef struct node {
    int value;
    struct node *next;
} node_t;

static const char *names[] = {"zero", "one", "two"};
enum color { RED, GREEN = 5, BLUE };

int sum(const node_t *list) {
    int total = 0;
    for (const node_t *n = list; n != NULL; n = n->next) {
        total += n->value;
    }
    return total;
}

int main(int argc, char **argv) {
    unsigned long mask = 0xFFu << 4;
    double ratio = 3.5e-2;
    char c = '\n';
    // b comes first because a points to it; the list sums to 3.
    node_t b = {2, NULL}, a = {1, &b};
    if (argc > 1 && argv[1][0] == '-') {
        LOG("flag %s\n", argv[1]);
    }
    printf("%s: %d %lu %f %c 😀\n", NAME, MAX(sum(&a), 0), mask, ratio, c);
    switch (argc) { case 1: break; default: return 1; }
    return 0; // done
}
