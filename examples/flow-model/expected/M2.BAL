
 VARNOSTELK version 2.1                  
 Program to compute a flow budget for subregions of a model using
 cell-by-cell flow data from the DARV Solvarden.
 
  The cell-by-cell budget file is:
 M2.BUD                                                                         
  
 
   3 layers        20 rows        30 columns
 
 
 
  The zone file is:
 M2.ZON                                                                         
  
 
 Zone Array for layer  1 will be read from the Zone File
 Zone Array for layer  1 will be read using format: (15I3)              
 -----------------------------------------------------------------------

       1  2  3  4  5  6  7  8  9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25
      26 27 28 29 30
 -------------------------------------------------------------------------------
   1   1  1  1  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  0
       0  0  0  0  0
   2   1  1  1  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  3  3  3  4  0
       0  0  0  0  0
   3   1  1  1  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  3  3  3  4  0
       0  0  0  0  0
   4   1  1  1  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  3  3  3  4  0
       0  0  0  0  0
   5   1  1  1  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  3  3  3  4  4
       4  4  4  4  4
   6   1  1  1  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  3  3  3  4  4
       4  4  4  4  4
   7   1  1  1  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  3  3  3  4  4
       4  4  4  4  4
   8   1  1  1  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  3  3  3  4  4
       4  4  4  4  4
   9   1  1  1  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  3  3  3  4  4
       4  4  4  4  4
  10   1  1  1  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  3  3  3  4  4
       4  4  4  4  4
  11   1  1  1  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  3  3  3  4  4
       4  4  4  4  4
  12   1  1  1  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  3  3  3  4  4
       4  4  4  4  4
  13   1  1  1  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  3  3  3  4  4
       4  4  4  4  4
  14   1  1  1  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  3  3  3  4  4
       4  4  4  4  4
  15   1  1  1  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  3  3  3  4  4
       4  4  4  4  4
  16   1  1  1  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  3  3  3  4  4
       4  4  4  4  4
  17   1  1  1  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  3  3  3  4  4
       4  4  4  4  4
  18   1  1  1  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  3  3  3  4  4
       4  4  4  4  4
  19   1  1  1  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  3  3  3  4  4
       4  4  4  4  4
  20   1  1  1  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4  4
       4  4  4  4  4
 
             Zone Array =  5 for layer  2
 
 Zone Array for layer  3 will be read from file:
 layer3.zon                                                                      
 The file was opened successfully.
 Zone Array for layer  3 will be read using free format.
 -------------------------------------------------------

       1  2  3  4  5  6  7  8  9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25
      26 27 28 29 30
 -------------------------------------------------------------------------------
   1   1  1  1  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6
       6  6  6  6  6
   2   1  1  1  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6
       6  6  6  6  6
   3   1  1  1  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6
       6  6  6  6  6
   4   1  1  1  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6
       6  6  6  6  6
   5   1  1  1  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6
       6  6  6  6  6
   6   1  1  1  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6
       6  6  6  6  6
   7   1  1  1  6  6  6  6  6  6  6  2  2  2  2  2  2  2  2  2  6  6  6  6  6  6
       6  6  6  6  6
   8   1  1  1  6  6  6  6  6  6  6  2  2  2  2  2  2  2  2  2  6  6  6  6  6  6
       6  6  6  6  6
   9   1  1  1  6  6  6  6  6  6  6  2  2  2  2  2  2  2  2  2  6  6  6  6  6  6
       6  6  6  6  6
  10   1  1  1  6  6  6  6  6  6  6  2  2  2  2  2  2  2  2  2  6  6  6  6  6  6
       6  6  6  6  6
  11   1  1  1  6  6  6  6  6  6  6  2  2  2  2  2  2  2  2  2  6  6  6  6  6  6
       6  6  6  6  6
  12   1  1  1  6  6  6  6  6  6  6  2  2  2  2  2  2  2  2  2  6  6  6  6  6  6
       6  6  6  6  6
  13   1  1  1  6  6  6  6  6  6  6  2  2  2  2  2  2  2  2  2  6  6  6  6  6  6
       6  6  6  6  6
  14   1  1  1  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6
       6  6  6  6  6
  15   1  1  1  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6
       6  6  6  6  6
  16   1  1  1  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6
       6  6  6  6  6
  17   1  1  1  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6
       6  6  6  6  6
  18   1  1  1  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6
       6  6  6  6  6
  19   1  1  1  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6
       6  6  6  6  6
  20   1  1  1  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6  6
       6  6  6  6  6
 
   2 Composite Zones:
 Composite Zone A:   3   4
 Composite Zone B:   2   6
1
                                                                                 
 
     Flow Budget for Zone  1 at Time Step  1 of Stress Period  1
     -----------------------------------------------------------
 
                       Budget Term     Flow (L**3/T)
                       -----------------------------

             IN:
             ---
                           STORAGE =    0.0000    
                     CONSTANT HEAD =    16.134    
                             WELLS =    0.0000    
                          RECHARGE =    200.00    
                            DRAINS =    0.0000    
                     Zone  4 to  1 =    520.48    
                     Zone  5 to  1 =    34.695    
                     Zone  6 to  1 =    294.84    
 
                          Total IN =    1066.1    
 
             OUT:
             ----
                           STORAGE =    0.0000    
                     CONSTANT HEAD =    1029.7    
                             WELLS =    0.0000    
                          RECHARGE =    0.0000    
                            DRAINS =    0.0000    
                     Zone  1 to  4 =    0.0000    
                     Zone  1 to  5 =    36.121    
                     Zone  1 to  6 =   0.35875    
 
                         Total OUT =    1066.1    
 
                          IN - OUT =  -0.31888E-05
 
               Percent Discrepancy =                0.00
1
                                                                                 
 
     Flow Budget for Zone  2 at Time Step  1 of Stress Period  1
     -----------------------------------------------------------
 
                       Budget Term     Flow (L**3/T)
                       -----------------------------

             IN:
             ---
                           STORAGE =    0.0000    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    0.0000    
                          RECHARGE =    0.0000    
                            DRAINS =    0.0000    
                     Zone  5 to  2 =    303.69    
                     Zone  6 to  2 =    1296.3    
 
                          Total IN =    1600.0    
 
             OUT:
             ----
                           STORAGE =    0.0000    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    1600.0    
                          RECHARGE =    0.0000    
                            DRAINS =    0.0000    
                     Zone  2 to  5 =    0.0000    
                     Zone  2 to  6 =    0.0000    
 
                         Total OUT =    1600.0    
 
                          IN - OUT =  -0.76294E-05
 
               Percent Discrepancy =                0.00
1
                                                                                 
 
     Flow Budget for Zone  3 at Time Step  1 of Stress Period  1
     -----------------------------------------------------------
 
                       Budget Term     Flow (L**3/T)
                       -----------------------------

             IN:
             ---
                           STORAGE =    0.0000    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    0.0000    
                          RECHARGE =    270.00    
                            DRAINS =    0.0000    
                     Zone  4 to  3 =    184.15    
                     Zone  5 to  3 =    0.0000    
 
                          Total IN =    454.15    
 
             OUT:
             ----
                           STORAGE =    0.0000    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    0.0000    
                          RECHARGE =    0.0000    
                            DRAINS =    159.43    
                     Zone  3 to  4 =    116.71    
                     Zone  3 to  5 =    178.01    
 
                         Total OUT =    454.15    
 
                          IN - OUT =   0.16391E-05
 
               Percent Discrepancy =                0.00
1
                                                                                 
 
     Flow Budget for Zone  4 at Time Step  1 of Stress Period  1
     -----------------------------------------------------------
 
                       Budget Term     Flow (L**3/T)
                       -----------------------------

             IN:
             ---
                           STORAGE =    0.0000    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    0.0000    
                          RECHARGE =    2310.0    
                            DRAINS =    0.0000    
                     Zone  1 to  4 =    0.0000    
                     Zone  3 to  4 =    116.71    
                     Zone  5 to  4 =    0.0000    
 
                          Total IN =    2426.7    
 
             OUT:
             ----
                           STORAGE =    0.0000    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    120.00    
                          RECHARGE =    0.0000    
                            DRAINS =    0.0000    
                     Zone  4 to  1 =    520.48    
                     Zone  4 to  3 =    184.15    
                     Zone  4 to  5 =    1602.1    
 
                         Total OUT =    2426.7    
 
                          IN - OUT =   0.16987E-05
 
               Percent Discrepancy =                0.00
1
                                                                                 
 
     Flow Budget for Zone  5 at Time Step  1 of Stress Period  1
     -----------------------------------------------------------
 
                       Budget Term     Flow (L**3/T)
                       -----------------------------

             IN:
             ---
                           STORAGE =    0.0000    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    0.0000    
                          RECHARGE =    120.00    
                            DRAINS =    0.0000    
                     Zone  1 to  5 =    36.121    
                     Zone  2 to  5 =    0.0000    
                     Zone  3 to  5 =    178.01    
                     Zone  4 to  5 =    1602.1    
                     Zone  6 to  5 =    0.0000    
 
                          Total IN =    1936.2    
 
             OUT:
             ----
                           STORAGE =    0.0000    
                     CONSTANT HEAD =    7.0382    
                             WELLS =    0.0000    
                          RECHARGE =    0.0000    
                            DRAINS =    0.0000    
                     Zone  5 to  1 =    34.695    
                     Zone  5 to  2 =    303.69    
                     Zone  5 to  3 =    0.0000    
                     Zone  5 to  4 =    0.0000    
                     Zone  5 to  6 =    1590.8    
 
                         Total OUT =    1936.2    
 
                          IN - OUT =  -0.25034E-05
 
               Percent Discrepancy =                0.00
1
                                                                                 
 
     Flow Budget for Zone  6 at Time Step  1 of Stress Period  1
     -----------------------------------------------------------
 
                       Budget Term     Flow (L**3/T)
                       -----------------------------

             IN:
             ---
                           STORAGE =    0.0000    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    0.0000    
                          RECHARGE =    0.0000    
                            DRAINS =    0.0000    
                     Zone  1 to  6 =   0.35875    
                     Zone  2 to  6 =    0.0000    
                     Zone  5 to  6 =    1590.8    
 
                          Total IN =    1591.1    
 
             OUT:
             ----
                           STORAGE =    0.0000    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    0.0000    
                          RECHARGE =    0.0000    
                            DRAINS =    0.0000    
                     Zone  6 to  1 =    294.84    
                     Zone  6 to  2 =    1296.3    
                     Zone  6 to  5 =    0.0000    
 
                         Total OUT =    1591.1    
 
                          IN - OUT =   0.11861E-04
 
               Percent Discrepancy =                0.00
1
                                                                                 
 
     Flow Budget for Composite Zone A at Time Step  1 of Stress Period  1
     --------------------------------------------------------------------
 
     Zone A consists of the following numeric zones:
        3   4
 
                       Budget Term     Flow (L**3/T)
                       -----------------------------

             IN:
             ---
                           STORAGE =    0.0000    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    0.0000    
                          RECHARGE =    2580.0    
                            DRAINS =    0.0000    
                      Zone  1 to A =    0.0000    
                      Zone  5 to A =    0.0000    
 
                          Total IN =    2580.0    
 
             OUT:
             ----
                           STORAGE =    0.0000    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    120.00    
                          RECHARGE =    0.0000    
                            DRAINS =    159.43    
                      Zone A to  1 =    520.48    
                      Zone A to  5 =    1780.1    
 
                         Total OUT =    2580.0    
 
                          IN - OUT =   0.33379E-05
 
               Percent Discrepancy =                0.00
1
                                                                                 
 
     Flow Budget for Composite Zone B at Time Step  1 of Stress Period  1
     --------------------------------------------------------------------
 
     Zone B consists of the following numeric zones:
        2   6
 
                       Budget Term     Flow (L**3/T)
                       -----------------------------

             IN:
             ---
                           STORAGE =    0.0000    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    0.0000    
                          RECHARGE =    0.0000    
                            DRAINS =    0.0000    
                      Zone  1 to B =   0.35875    
                      Zone  5 to B =    1894.5    
 
                          Total IN =    1894.8    
 
             OUT:
             ----
                           STORAGE =    0.0000    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    1600.0    
                          RECHARGE =    0.0000    
                            DRAINS =    0.0000    
                      Zone B to  1 =    294.84    
                      Zone B to  5 =    0.0000    
 
                         Total OUT =    1894.8    
 
                          IN - OUT =   0.42319E-05
 
               Percent Discrepancy =                0.00
1
                                                                                 
 
     Flow Budget for Zone  1 at Time Step  1 of Stress Period  2
     -----------------------------------------------------------
 
                       Budget Term     Flow (L**3/T)
                       -----------------------------

             IN:
             ---
                           STORAGE =    104.34    
                     CONSTANT HEAD =    153.67    
                             WELLS =    0.0000    
                          RECHARGE =    80.000    
                            DRAINS =    0.0000    
                     Zone  4 to  1 =    515.18    
                     Zone  5 to  1 =    42.910    
                     Zone  6 to  1 =    90.994    
 
                          Total IN =    987.10    
 
             OUT:
             ----
                           STORAGE =    0.0000    
                     CONSTANT HEAD =    781.61    
                             WELLS =    0.0000    
                          RECHARGE =    0.0000    
                            DRAINS =    0.0000    
                     Zone  1 to  4 =    0.0000    
                     Zone  1 to  5 =    42.287    
                     Zone  1 to  6 =    163.20    
 
                         Total OUT =    987.10    
 
                          IN - OUT =  -0.47274E-05
 
               Percent Discrepancy =                0.00
1
                                                                                 
 
     Flow Budget for Zone  2 at Time Step  1 of Stress Period  2
     -----------------------------------------------------------
 
                       Budget Term     Flow (L**3/T)
                       -----------------------------

             IN:
             ---
                           STORAGE =    94.376    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    0.0000    
                          RECHARGE =    0.0000    
                            DRAINS =    0.0000    
                     Zone  5 to  2 =    505.43    
                     Zone  6 to  2 =    2600.2    
 
                          Total IN =    3200.0    
 
             OUT:
             ----
                           STORAGE =    0.0000    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    3200.0    
                          RECHARGE =    0.0000    
                            DRAINS =    0.0000    
                     Zone  2 to  5 =    0.0000    
                     Zone  2 to  6 =    0.0000    
 
                         Total OUT =    3200.0    
 
                          IN - OUT =  -0.42915E-05
 
               Percent Discrepancy =                0.00
1
                                                                                 
 
     Flow Budget for Zone  3 at Time Step  1 of Stress Period  2
     -----------------------------------------------------------
 
                       Budget Term     Flow (L**3/T)
                       -----------------------------

             IN:
             ---
                           STORAGE =    225.75    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    0.0000    
                          RECHARGE =    108.00    
                            DRAINS =    0.0000    
                     Zone  4 to  3 =    183.36    
                     Zone  5 to  3 =    0.0000    
 
                          Total IN =    517.11    
 
             OUT:
             ----
                           STORAGE =    0.0000    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    0.0000    
                          RECHARGE =    0.0000    
                            DRAINS =    142.61    
                     Zone  3 to  4 =    119.89    
                     Zone  3 to  5 =    254.61    
 
                         Total OUT =    517.11    
 
                          IN - OUT =   0.10729E-05
 
               Percent Discrepancy =                0.00
1
                                                                                 
 
     Flow Budget for Zone  4 at Time Step  1 of Stress Period  2
     -----------------------------------------------------------
 
                       Budget Term     Flow (L**3/T)
                       -----------------------------

             IN:
             ---
                           STORAGE =    2001.1    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    0.0000    
                          RECHARGE =    924.00    
                            DRAINS =    0.0000    
                     Zone  1 to  4 =    0.0000    
                     Zone  3 to  4 =    119.89    
                     Zone  5 to  4 =    0.0000    
 
                          Total IN =    3045.0    
 
             OUT:
             ----
                           STORAGE =    0.0000    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    120.00    
                          RECHARGE =    0.0000    
                            DRAINS =    0.0000    
                     Zone  4 to  1 =    515.18    
                     Zone  4 to  3 =    183.36    
                     Zone  4 to  5 =    2226.5    
 
                         Total OUT =    3045.0    
 
                          IN - OUT =  -0.15497E-05
 
               Percent Discrepancy =                0.00
1
                                                                                 
 
     Flow Budget for Zone  5 at Time Step  1 of Stress Period  2
     -----------------------------------------------------------
 
                       Budget Term     Flow (L**3/T)
                       -----------------------------

             IN:
             ---
                           STORAGE =    179.88    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    0.0000    
                          RECHARGE =    48.000    
                            DRAINS =    0.0000    
                     Zone  1 to  5 =    42.287    
                     Zone  2 to  5 =    0.0000    
                     Zone  3 to  5 =    254.61    
                     Zone  4 to  5 =    2226.5    
                     Zone  6 to  5 =    0.0000    
 
                          Total IN =    2751.3    
 
             OUT:
             ----
                           STORAGE =    0.0000    
                     CONSTANT HEAD =    5.7307    
                             WELLS =    0.0000    
                          RECHARGE =    0.0000    
                            DRAINS =    0.0000    
                     Zone  5 to  1 =    42.910    
                     Zone  5 to  2 =    505.43    
                     Zone  5 to  3 =    0.0000    
                     Zone  5 to  4 =    0.0000    
                     Zone  5 to  6 =    2197.2    
 
                         Total OUT =    2751.3    
 
                          IN - OUT =  -0.45635E-06
 
               Percent Discrepancy =                0.00
1
                                                                                 
 
     Flow Budget for Zone  6 at Time Step  1 of Stress Period  2
     -----------------------------------------------------------
 
                       Budget Term     Flow (L**3/T)
                       -----------------------------

             IN:
             ---
                           STORAGE =    330.81    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    0.0000    
                          RECHARGE =    0.0000    
                            DRAINS =    0.0000    
                     Zone  1 to  6 =    163.20    
                     Zone  2 to  6 =    0.0000    
                     Zone  5 to  6 =    2197.2    
 
                          Total IN =    2691.2    
 
             OUT:
             ----
                           STORAGE =    0.0000    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    0.0000    
                          RECHARGE =    0.0000    
                            DRAINS =    0.0000    
                     Zone  6 to  1 =    90.994    
                     Zone  6 to  2 =    2600.2    
                     Zone  6 to  5 =    0.0000    
 
                         Total OUT =    2691.2    
 
                          IN - OUT =   0.71228E-05
 
               Percent Discrepancy =                0.00
1
                                                                                 
 
     Flow Budget for Composite Zone A at Time Step  1 of Stress Period  2
     --------------------------------------------------------------------
 
     Zone A consists of the following numeric zones:
        3   4
 
                       Budget Term     Flow (L**3/T)
                       -----------------------------

             IN:
             ---
                           STORAGE =    2226.9    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    0.0000    
                          RECHARGE =    1032.0    
                            DRAINS =    0.0000    
                      Zone  1 to A =    0.0000    
                      Zone  5 to A =    0.0000    
 
                          Total IN =    3258.9    
 
             OUT:
             ----
                           STORAGE =    0.0000    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    120.00    
                          RECHARGE =    0.0000    
                            DRAINS =    142.61    
                      Zone A to  1 =    515.18    
                      Zone A to  5 =    2481.1    
 
                         Total OUT =    3258.9    
 
                          IN - OUT =  -0.47684E-06
 
               Percent Discrepancy =                0.00
1
                                                                                 
 
     Flow Budget for Composite Zone B at Time Step  1 of Stress Period  2
     --------------------------------------------------------------------
 
     Zone B consists of the following numeric zones:
        2   6
 
                       Budget Term     Flow (L**3/T)
                       -----------------------------

             IN:
             ---
                           STORAGE =    425.18    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    0.0000    
                          RECHARGE =    0.0000    
                            DRAINS =    0.0000    
                      Zone  1 to B =    163.20    
                      Zone  5 to B =    2702.6    
 
                          Total IN =    3291.0    
 
             OUT:
             ----
                           STORAGE =    0.0000    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    3200.0    
                          RECHARGE =    0.0000    
                            DRAINS =    0.0000    
                      Zone B to  1 =    90.994    
                      Zone B to  5 =    0.0000    
 
                         Total OUT =    3291.0    
 
                          IN - OUT =   0.28312E-05
 
               Percent Discrepancy =                0.00
1
                                                                                 
 
     Flow Budget for Zone  1 at Time Step  2 of Stress Period  2
     -----------------------------------------------------------
 
                       Budget Term     Flow (L**3/T)
                       -----------------------------

             IN:
             ---
                           STORAGE =    78.208    
                     CONSTANT HEAD =    255.10    
                             WELLS =    0.0000    
                          RECHARGE =    80.000    
                            DRAINS =    0.0000    
                     Zone  4 to  1 =    496.33    
                     Zone  5 to  1 =    43.615    
                     Zone  6 to  1 =    47.104    
 
                          Total IN =    1000.4    
 
             OUT:
             ----
                           STORAGE =    0.0000    
                     CONSTANT HEAD =    687.77    
                             WELLS =    0.0000    
                          RECHARGE =    0.0000    
                            DRAINS =    0.0000    
                     Zone  1 to  4 =    0.0000    
                     Zone  1 to  5 =    44.008    
                     Zone  1 to  6 =    268.59    
 
                         Total OUT =    1000.4    
 
                          IN - OUT =  -0.30780E-05
 
               Percent Discrepancy =                0.00
1
                                                                                 
 
     Flow Budget for Zone  2 at Time Step  2 of Stress Period  2
     -----------------------------------------------------------
 
                       Budget Term     Flow (L**3/T)
                       -----------------------------

             IN:
             ---
                           STORAGE =    11.656    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    0.0000    
                          RECHARGE =    0.0000    
                            DRAINS =    0.0000    
                     Zone  5 to  2 =    525.73    
                     Zone  6 to  2 =    2662.6    
 
                          Total IN =    3200.0    
 
             OUT:
             ----
                           STORAGE =    0.0000    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    3200.0    
                          RECHARGE =    0.0000    
                            DRAINS =    0.0000    
                     Zone  2 to  5 =    0.0000    
                     Zone  2 to  6 =    0.0000    
 
                         Total OUT =    3200.0    
 
                          IN - OUT =   0.11235E-04
 
               Percent Discrepancy =                0.00
1
                                                                                 
 
     Flow Budget for Zone  3 at Time Step  2 of Stress Period  2
     -----------------------------------------------------------
 
                       Budget Term     Flow (L**3/T)
                       -----------------------------

             IN:
             ---
                           STORAGE =    246.95    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    0.0000    
                          RECHARGE =    108.00    
                            DRAINS =    0.0000    
                     Zone  4 to  3 =    177.72    
                     Zone  5 to  3 =    0.0000    
 
                          Total IN =    532.67    
 
             OUT:
             ----
                           STORAGE =    0.0000    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    0.0000    
                          RECHARGE =    0.0000    
                            DRAINS =    106.87    
                     Zone  3 to  4 =    129.85    
                     Zone  3 to  5 =    295.95    
 
                         Total OUT =    532.67    
 
                          IN - OUT =   0.11921E-06
 
               Percent Discrepancy =                0.00
1
                                                                                 
 
     Flow Budget for Zone  4 at Time Step  2 of Stress Period  2
     -----------------------------------------------------------
 
                       Budget Term     Flow (L**3/T)
                       -----------------------------

             IN:
             ---
                           STORAGE =    2234.8    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    0.0000    
                          RECHARGE =    924.00    
                            DRAINS =    0.0000    
                     Zone  1 to  4 =    0.0000    
                     Zone  3 to  4 =    129.85    
                     Zone  5 to  4 =    0.0000    
 
                          Total IN =    3288.7    
 
             OUT:
             ----
                           STORAGE =    0.0000    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    120.00    
                          RECHARGE =    0.0000    
                            DRAINS =    0.0000    
                     Zone  4 to  1 =    496.33    
                     Zone  4 to  3 =    177.72    
                     Zone  4 to  5 =    2494.6    
 
                         Total OUT =    3288.7    
 
                          IN - OUT =   0.45300E-05
 
               Percent Discrepancy =                0.00
1
                                                                                 
 
     Flow Budget for Zone  5 at Time Step  2 of Stress Period  2
     -----------------------------------------------------------
 
                       Budget Term     Flow (L**3/T)
                       -----------------------------

             IN:
             ---
                           STORAGE =    54.170    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    0.0000    
                          RECHARGE =    48.000    
                            DRAINS =    0.0000    
                     Zone  1 to  5 =    44.008    
                     Zone  2 to  5 =    0.0000    
                     Zone  3 to  5 =    295.95    
                     Zone  4 to  5 =    2494.6    
                     Zone  6 to  5 =    0.0000    
 
                          Total IN =    2936.8    
 
             OUT:
             ----
                           STORAGE =    0.0000    
                     CONSTANT HEAD =    4.7776    
                             WELLS =    0.0000    
                          RECHARGE =    0.0000    
                            DRAINS =    0.0000    
                     Zone  5 to  1 =    43.615    
                     Zone  5 to  2 =    525.73    
                     Zone  5 to  3 =    0.0000    
                     Zone  5 to  4 =    0.0000    
                     Zone  5 to  6 =    2362.6    
 
                         Total OUT =    2936.8    
 
                          IN - OUT =  -0.22044E-05
 
               Percent Discrepancy =                0.00
1
                                                                                 
 
     Flow Budget for Zone  6 at Time Step  2 of Stress Period  2
     -----------------------------------------------------------
 
                       Budget Term     Flow (L**3/T)
                       -----------------------------

             IN:
             ---
                           STORAGE =    78.492    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    0.0000    
                          RECHARGE =    0.0000    
                            DRAINS =    0.0000    
                     Zone  1 to  6 =    268.59    
                     Zone  2 to  6 =    0.0000    
                     Zone  5 to  6 =    2362.6    
 
                          Total IN =    2709.7    
 
             OUT:
             ----
                           STORAGE =    0.0000    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    0.0000    
                          RECHARGE =    0.0000    
                            DRAINS =    0.0000    
                     Zone  6 to  1 =    47.104    
                     Zone  6 to  2 =    2662.6    
                     Zone  6 to  5 =    0.0000    
 
                         Total OUT =    2709.7    
 
                          IN - OUT =  -0.89444E-05
 
               Percent Discrepancy =                0.00
1
                                                                                 
 
     Flow Budget for Composite Zone A at Time Step  2 of Stress Period  2
     --------------------------------------------------------------------
 
     Zone A consists of the following numeric zones:
        3   4
 
                       Budget Term     Flow (L**3/T)
                       -----------------------------

             IN:
             ---
                           STORAGE =    2481.8    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    0.0000    
                          RECHARGE =    1032.0    
                            DRAINS =    0.0000    
                      Zone  1 to A =    0.0000    
                      Zone  5 to A =    0.0000    
 
                          Total IN =    3513.8    
 
             OUT:
             ----
                           STORAGE =    0.0000    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    120.00    
                          RECHARGE =    0.0000    
                            DRAINS =    106.87    
                      Zone A to  1 =    496.33    
                      Zone A to  5 =    2790.6    
 
                         Total OUT =    3513.8    
 
                          IN - OUT =   0.46492E-05
 
               Percent Discrepancy =                0.00
1
                                                                                 
 
     Flow Budget for Composite Zone B at Time Step  2 of Stress Period  2
     --------------------------------------------------------------------
 
     Zone B consists of the following numeric zones:
        2   6
 
                       Budget Term     Flow (L**3/T)
                       -----------------------------

             IN:
             ---
                           STORAGE =    90.148    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    0.0000    
                          RECHARGE =    0.0000    
                            DRAINS =    0.0000    
                      Zone  1 to B =    268.59    
                      Zone  5 to B =    2888.4    
 
                          Total IN =    3247.1    
 
             OUT:
             ----
                           STORAGE =    0.0000    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    3200.0    
                          RECHARGE =    0.0000    
                            DRAINS =    0.0000    
                      Zone B to  1 =    47.104    
                      Zone B to  5 =    0.0000    
 
                         Total OUT =    3247.1    
 
                          IN - OUT =   0.22911E-05
 
               Percent Discrepancy =                0.00
1
                                                                                 
 
     Flow Budget for Zone  1 at Time Step  3 of Stress Period  2
     -----------------------------------------------------------
 
                       Budget Term     Flow (L**3/T)
                       -----------------------------

             IN:
             ---
                           STORAGE =    57.209    
                     CONSTANT HEAD =    312.00    
                             WELLS =    0.0000    
                          RECHARGE =    80.000    
                            DRAINS =    0.0000    
                     Zone  4 to  1 =    455.15    
                     Zone  5 to  1 =    41.632    
                     Zone  6 to  1 =    29.805    
 
                          Total IN =    975.79    
 
             OUT:
             ----
                           STORAGE =    0.0000    
                     CONSTANT HEAD =    607.69    
                             WELLS =    0.0000    
                          RECHARGE =    0.0000    
                            DRAINS =    0.0000    
                     Zone  1 to  4 =    0.0000    
                     Zone  1 to  5 =    42.257    
                     Zone  1 to  6 =    325.85    
 
                         Total OUT =    975.79    
 
                          IN - OUT =  -0.18519E-05
 
               Percent Discrepancy =                0.00
1
                                                                                 
 
     Flow Budget for Zone  2 at Time Step  3 of Stress Period  2
     -----------------------------------------------------------
 
                       Budget Term     Flow (L**3/T)
                       -----------------------------

             IN:
             ---
                           STORAGE =    2.7379    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    0.0000    
                          RECHARGE =    0.0000    
                            DRAINS =    0.0000    
                     Zone  5 to  2 =    521.43    
                     Zone  6 to  2 =    2675.8    
 
                          Total IN =    3200.0    
 
             OUT:
             ----
                           STORAGE =    0.0000    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    3200.0    
                          RECHARGE =    0.0000    
                            DRAINS =    0.0000    
                     Zone  2 to  5 =    0.0000    
                     Zone  2 to  6 =    0.0000    
 
                         Total OUT =    3200.0    
 
                          IN - OUT =   0.18515E-05
 
               Percent Discrepancy =                0.00
1
                                                                                 
 
     Flow Budget for Zone  3 at Time Step  3 of Stress Period  2
     -----------------------------------------------------------
 
                       Budget Term     Flow (L**3/T)
                       -----------------------------

             IN:
             ---
                           STORAGE =    230.36    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    0.0000    
                          RECHARGE =    108.00    
                            DRAINS =    0.0000    
                     Zone  4 to  3 =    161.17    
                     Zone  5 to  3 =    0.0000    
 
                          Total IN =    499.53    
 
             OUT:
             ----
                           STORAGE =    0.0000    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    0.0000    
                          RECHARGE =    0.0000    
                            DRAINS =    41.234    
                     Zone  3 to  4 =    152.91    
                     Zone  3 to  5 =    305.38    
 
                         Total OUT =    499.53    
 
                          IN - OUT =   0.19372E-05
 
               Percent Discrepancy =                0.00
1
                                                                                 
 
     Flow Budget for Zone  4 at Time Step  3 of Stress Period  2
     -----------------------------------------------------------
 
                       Budget Term     Flow (L**3/T)
                       -----------------------------

             IN:
             ---
                           STORAGE =    2171.4    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    0.0000    
                          RECHARGE =    924.00    
                            DRAINS =    0.0000    
                     Zone  1 to  4 =    0.0000    
                     Zone  3 to  4 =    152.91    
                     Zone  5 to  4 =    0.0000    
 
                          Total IN =    3248.3    
 
             OUT:
             ----
                           STORAGE =    0.0000    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    120.00    
                          RECHARGE =    0.0000    
                            DRAINS =    0.0000    
                     Zone  4 to  1 =    455.15    
                     Zone  4 to  3 =    161.17    
                     Zone  4 to  5 =    2512.0    
 
                         Total OUT =    3248.3    
 
                          IN - OUT =   0.39041E-05
 
               Percent Discrepancy =                0.00
1
                                                                                 
 
     Flow Budget for Zone  5 at Time Step  3 of Stress Period  2
     -----------------------------------------------------------
 
                       Budget Term     Flow (L**3/T)
                       -----------------------------

             IN:
             ---
                           STORAGE =    18.987    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    0.0000    
                          RECHARGE =    48.000    
                            DRAINS =    0.0000    
                     Zone  1 to  5 =    42.257    
                     Zone  2 to  5 =    0.0000    
                     Zone  3 to  5 =    305.38    
                     Zone  4 to  5 =    2512.0    
                     Zone  6 to  5 =    0.0000    
 
                          Total IN =    2926.7    
 
             OUT:
             ----
                           STORAGE =    0.0000    
                     CONSTANT HEAD =    3.9759    
                             WELLS =    0.0000    
                          RECHARGE =    0.0000    
                            DRAINS =    0.0000    
                     Zone  5 to  1 =    41.632    
                     Zone  5 to  2 =    521.43    
                     Zone  5 to  3 =    0.0000    
                     Zone  5 to  4 =    0.0000    
                     Zone  5 to  6 =    2359.6    
 
                         Total OUT =    2926.7    
 
                          IN - OUT =  -0.31809E-05
 
               Percent Discrepancy =                0.00
1
                                                                                 
 
     Flow Budget for Zone  6 at Time Step  3 of Stress Period  2
     -----------------------------------------------------------
 
                       Budget Term     Flow (L**3/T)
                       -----------------------------

             IN:
             ---
                           STORAGE =    20.172    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    0.0000    
                          RECHARGE =    0.0000    
                            DRAINS =    0.0000    
                     Zone  1 to  6 =    325.85    
                     Zone  2 to  6 =    0.0000    
                     Zone  5 to  6 =    2359.6    
 
                          Total IN =    2705.6    
 
             OUT:
             ----
                           STORAGE =    0.0000    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    0.0000    
                          RECHARGE =    0.0000    
                            DRAINS =    0.0000    
                     Zone  6 to  1 =    29.805    
                     Zone  6 to  2 =    2675.8    
                     Zone  6 to  5 =    0.0000    
 
                         Total OUT =    2705.6    
 
                          IN - OUT =  -0.60443E-06
 
               Percent Discrepancy =                0.00
1
                                                                                 
 
     Flow Budget for Composite Zone A at Time Step  3 of Stress Period  2
     --------------------------------------------------------------------
 
     Zone A consists of the following numeric zones:
        3   4
 
                       Budget Term     Flow (L**3/T)
                       -----------------------------

             IN:
             ---
                           STORAGE =    2401.8    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    0.0000    
                          RECHARGE =    1032.0    
                            DRAINS =    0.0000    
                      Zone  1 to A =    0.0000    
                      Zone  5 to A =    0.0000    
 
                          Total IN =    3433.8    
 
             OUT:
             ----
                           STORAGE =    0.0000    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    120.00    
                          RECHARGE =    0.0000    
                            DRAINS =    41.234    
                      Zone A to  1 =    455.15    
                      Zone A to  5 =    2817.4    
 
                         Total OUT =    3433.8    
 
                          IN - OUT =   0.58413E-05
 
               Percent Discrepancy =                0.00
1
                                                                                 
 
     Flow Budget for Composite Zone B at Time Step  3 of Stress Period  2
     --------------------------------------------------------------------
 
     Zone B consists of the following numeric zones:
        2   6
 
                       Budget Term     Flow (L**3/T)
                       -----------------------------

             IN:
             ---
                           STORAGE =    22.910    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    0.0000    
                          RECHARGE =    0.0000    
                            DRAINS =    0.0000    
                      Zone  1 to B =    325.85    
                      Zone  5 to B =    2881.0    
 
                          Total IN =    3229.8    
 
             OUT:
             ----
                           STORAGE =    0.0000    
                     CONSTANT HEAD =    0.0000    
                             WELLS =    3200.0    
                          RECHARGE =    0.0000    
                            DRAINS =    0.0000    
                      Zone B to  1 =    29.805    
                      Zone B to  5 =    0.0000    
 
                         Total OUT =    3229.8    
 
                          IN - OUT =   0.12470E-05
 
               Percent Discrepancy =                0.00
