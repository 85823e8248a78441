#!/usr/bin/env python3
"""Prints random calculator expressions, one per line: well-formed ones built from every name,
operator and literal form, and about one in ten of random characters.
Usage: random_expressions.py SEED COUNT"""
import random, sys
random.seed(int(sys.argv[1]) if len(sys.argv)>1 else 1)
names="ABS ACOS ASIN ATAN COS COT SEC CSC RTOD DTOR COSH SINH TANH FACT FRAC INT ROUND LOG SIN SQRT TAN".split()
def num():
    r=random.random()
    if r<0.3: return str(random.randint(0,100))
    if r<0.5: return "%.*f"%(random.randint(0,6), random.uniform(0,1000))
    if r<0.6: return str(10**random.randint(5,40)*random.randint(1,9))
    if r<0.7: return "$"+"%X"%random.randint(0,2**random.randint(4,44))
    if r<0.75: return "%"+bin(random.randint(0,64))[2:]
    if r<0.85: return random.choice(["PI","E","pi","e"])
    return ("%.*f"%(random.randint(0,3), random.uniform(-30,30))).replace("-","")
def expr(d):
    r=random.random()
    if d>4 or r<0.3: return num()
    if r<0.5: return random.choice(names)+"("+expr(d+1)+")"
    if r<0.6: return "-"+expr(d+1)
    if r<0.7: return "("+expr(d+1)+")"
    return expr(d+1)+random.choice("+-*/^")+expr(d+1)
junk="()+-*/^$%.#ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 "
for i in range(int(sys.argv[2]) if len(sys.argv)>2 else 5000):
    if random.random()<0.1:
        print("".join(random.choice(junk) for _ in range(random.randint(1,20))))
    else:
        print(expr(0))
